#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace web {

// What follows "#odgovori=" in the page's address: the answers the page types at its start,
// percent-escaped as an address holds them. Nothing for a malformed escape; what it decodes to
// is still to be read as given answers (core/entry/given_answers.hpp), which refuse anything
// but printable ASCII.
std::optional<std::string> decode_address_answers(std::string_view escaped);

// The address's form of a list of answers: every character but the few that an address holds
// as they are escaped, the commas between the answers kept.
std::string encode_address_answers(std::string_view answers);

}  // namespace web
