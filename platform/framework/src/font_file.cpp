/*
 * Asks fontconfig for the best scalable file for a family, weight and slant. It reports the path,
 * the face index within the file, and whether fontconfig asks for synthetic bold. Any failure
 * leaves the path empty, and Font reads an empty path as "no font found".
 */
#include "framework/font_file.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace framework {

namespace {
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
}  // namespace

FontFile FindFontFile(const std::string& family, bool bold, bool italic) {
    FontFile out;
    // FcInit loads the configuration on the first call, so lookups can happen before anything else
    // sets fontconfig up.
    if (!FcInit()) return out;
    Pattern pattern(FcPatternCreate());
    if (!pattern) return out;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Scalable faces only: the glyphs are rendered at whatever size is asked.
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Matching needs both substitution passes first, to fill in the fields the request left unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    // fontconfig returns its nearest match, which can belong to a different family from the one
    // asked for.
    Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match || result != FcResultMatch) return out;

    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return out;
    // The string belongs to the match pattern, so it is copied before that pattern is destroyed at
    // return.
    out.path = reinterpret_cast<const char*>(file);
    int index = 0;
    // The face index selects one font inside a collection file. It stays at its default when the
    // match does not set it.
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
    FcBool embolden = FcFalse;
    // Set when fontconfig asks for bold to be simulated on a regular face.
    if (FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden) == FcResultMatch) out.embolden = embolden == FcTrue;
    return out;
}

}  // namespace framework
