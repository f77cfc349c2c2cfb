// Helpers that the command line and the command files share.
#pragma once

#include <functional>
#include <string>

namespace parser_detail {

// Ends the run with the client's message when it refused an item.
void accept(bool ok, const std::string& message);

// Cuts a ";" list and hands over each directory in turn; an empty list or an
// empty element ends the run with error.
void forEachDir(const std::string& list, const std::string& error,
                const std::function<void(const std::string&)>& take);

}  // namespace parser_detail
