#pragma once
// ID: marks a knife display model with the weapon number it shows (the shop shows the model whose
// number is the selected weapon). Plain data on its object.
#include "engine/core/Component.h"

namespace gameplay {

class ID : public engine::Component {
public:
    explicit ID(int id = 0) : ID_(id) {}
    /// The weapon number of the model this is attached to.
    int ID_ = 0;
};

}  // namespace gameplay
