// The keys a caller types through the whole application form, with an e-mail address, from the
// first question to the hub.
#pragma once

#include <string>

std::string FormKeys(const std::string& real_name);
