// How DDE names meet the D-Bus session bus, for our client and server and
// for any other program that serves or calls them (the spreadsheet sink, a
// user's script): a service is the bus name "org.vestra.dde.<service>", a
// topic the object path "/org/vestra/dde/<topic>", both folded to lower case
// (DDE compares them without case) and escaped to what D-Bus allows; the
// transactions are the methods of the interface "org.vestra.Dde".
#pragma once

#include <string>
#include <string_view>

namespace vestra::dde {

constexpr const char* kDdeInterface = "org.vestra.Dde";
// Errors a server answers with.
constexpr const char* kDdeRefused = "org.vestra.Dde.Error.Refused";
constexpr const char* kDdeNotProcessed = "org.vestra.Dde.Error.NotProcessed";

// Letters to lower case, digits, '_' kept; any other byte (and a digit in
// first place) as '-' and two lower-case hex digits.
std::string dde_bus_name(std::string_view service);
// Letters to lower case, digits kept; any other byte (with '_') as '_' and
// two lower-case hex digits.
std::string dde_object_path(std::string_view topic);

}  // namespace vestra::dde
