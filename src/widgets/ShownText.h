// Texts from the language pack break their lines with CR LF; a label draws only the LF.
#pragma once

#include <string>

inline std::string shownText(std::string text) {
    std::erase(text, '\r');
    return text;
}
