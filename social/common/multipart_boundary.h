#pragma once
// The boundary of every multipart body the Graph and Twitter clients send. It is
// compiled in and never changes, so a stand-in server or a capture can match it.

#include <string_view>

namespace mugzap {

inline constexpr std::string_view kMultipartBoundary = "MugzapFormBoundary7Qx2Lk9Vd4Rt8Wn3Ha6Pe1";
static_assert(kMultipartBoundary.size() == 40);

}  // namespace mugzap
