// A menu title as the menu rules compare it. Toolkits publish titles as their labels stand, with the
// blanks a layout left around them and the mnemonic mark of the letter underlined ("_File" of one
// toolkit, "&New Window" of another), so the marks and the surrounding blanks are taken off first.
#pragma once

#include <string>
#include <string_view>

namespace ulv::zentrel::MenuTitle {

// The title without surrounding blanks and without mnemonic marks; a doubled mark ("&&", "__")
// stands for the character itself.
std::string plain(std::string_view title);

}  // namespace ulv::zentrel::MenuTitle
