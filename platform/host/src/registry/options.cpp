// Named text and pointer options of a scene, and the "name=value" texts that set them.
#include <cctype>
#include <cstring>
#include <string_view>

#include "host/dvscene.h"

namespace {

bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// Reads blank-separated settings: "name" alone sets "1", "name=value" takes the value up to the
// next blank, and name="..." keeps blanks. The result counts the settings stored, and a repeated
// name overwrites the earlier one and counts again: `a b=2 c="x y"` sets "1", "2" and "x y" and
// returns 3.
int dvscene::process(const char* text) {
    if (!text) return 0;
    const std::string_view s(text);
    size_t i = 0;
    int set = 0;
    while (i < s.size()) {
        while (i < s.size() && blank(s[i])) ++i;
        if (i >= s.size()) break;
        const size_t name_start = i;
        while (i < s.size() && !blank(s[i]) && s[i] != '=') ++i;
        const std::string name(s.substr(name_start, i - name_start));
        std::string value = "1";
        if (i < s.size() && s[i] == '=') {
            ++i;
            value.clear();
            if (i < s.size() && s[i] == '"') {
                ++i;
                while (i < s.size() && s[i] != '"') value += s[i++];
                // A quote that is never closed takes everything up to the end of the text as the
                // value.
                if (i < s.size()) ++i;  // the closing quote
            } else {
                while (i < s.size() && !blank(s[i])) value += s[i++];
            }
        }
        // The value has already been consumed, so the loop moves on past it.
        if (name.empty()) continue;  // "=value" names nothing
        options_[name] = std::move(value);
        ++set;
    }
    return set;
}

const char* dvscene::opt(const char* name) const {
    if (!name) return nullptr;
    const auto it = options_.find(std::string_view(name));
    return it == options_.end() ? nullptr : it->second.c_str();
}

// A null value erases the option. Otherwise the returned pointer points into the stored string and
// stays valid until the option changes or is erased.
const char* dvscene::opt(const char* name, const char* value) {
    if (!name) return nullptr;
    if (!value) {
        options_.erase(std::string(name));
        return nullptr;
    }
    std::string& stored = options_[name];
    stored = value;
    return stored.c_str();
}

int dvscene::is(const char* name, const char* value) const {
    const char* stored = opt(name);
    // A missing option or a null value never matches.
    return stored && value && std::strcmp(stored, value) == 0 ? 1 : 0;
}

void* dvscene::poption(const char* name, void* pointer) {
    if (!name) return nullptr;
    // A null pointer erases the entry instead of storing null, so a lookup later gives nullptr
    // either way.
    if (!pointer) {
        pointers_.erase(std::string(name));
        return nullptr;
    }
    pointers_[name] = pointer;
    return pointer;
}

void* dvscene::poption(const char* name) const {
    if (!name) return nullptr;
    const auto it = pointers_.find(std::string_view(name));
    return it == pointers_.end() ? nullptr : it->second;
}
