#pragma once
// Toast: a short message over the game. On Android it is the system toast, built and shown on
// Android's UI thread (handed over with the activity's runOnUiThread); elsewhere it is the
// engine's toast overlay. The component itself does nothing.
//
// ShowMessage returns as soon as the toast is handed over. On the Android path a failure of
// the Java bridge (no activity, no toast class) reaches the caller as engine::java::JavaError.
// Main thread.
#include <string>

#include "engine/core/Component.h"

namespace Pivra::Utils {

class Toast : public engine::Component {
public:
    /// Shows `msg` as a short toast.
    static void ShowMessage(const std::string& msg);
};

}  // namespace Pivra::Utils
