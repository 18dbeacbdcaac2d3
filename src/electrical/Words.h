#pragma once
// The words of a line of a solver's or another program's output: the runs
// between spaces, tabs and carriage returns, in order; and a word in lower
// case, for the formats whose keywords take any case.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace electrical {

inline std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

// ASCII only: the formats' keywords are, and a locale must not change them.
inline std::string lower(std::string_view w)
{
    std::string s(w);
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

} // namespace electrical
