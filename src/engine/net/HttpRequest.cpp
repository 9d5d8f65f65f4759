/*
 * Stores a request's outcome, setting done_ last, after the fields it announces.
 */
#include "engine/net/HttpRequest.h"

namespace engine {

void HttpRequest::Complete(int status, std::string error, std::vector<std::uint8_t> body) {
    status_ = status;
    error_ = std::move(error);
    body_ = std::move(body);
    done_ = true;
}

}  // namespace engine
