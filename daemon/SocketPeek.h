#pragma once

#include <asio.hpp>

namespace nuvaro {

// True when nothing waits to be read on Socket and its peer has not closed its end: a kept-alive
// connection that can carry another request. Never blocks.
bool IsIdle(asio::ip::tcp::socket& Socket);

}  // namespace nuvaro
