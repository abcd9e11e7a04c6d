#pragma once
// The tree behind a JsonArgs, for the parsers in net/ that build one (the packet codec hands an
// event's argument on in the tree it parsed). Nothing outside net/ includes this.

#include <boost/json/value.hpp>

#include "net/json.h"

namespace vd::net {

struct JsonArgs::Impl {
    boost::json::value doc;
};

}  // namespace vd::net
