/*
 * Runs plink-texture's commands: RunTextureTool sends the first argument to info, convert,
 * normalmap or colorkey, which load a picture with the texture library, optionally change it, and
 * save it as TGA. Failures travel as exceptions: UsageError for bad arguments, FileError for a
 * load or save that failed, with the system's reason added, and the library's CException for
 * anything else. RunTextureTool turns each of these into one message on err and an exit code.
 * Number arguments are checked before the input is loaded, so a typo costs no file read.
 */
#include "texture_tool.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "file_problem.h"
#include "texture/error_log.h"
#include "texture/lib_texture.h"

namespace {

constexpr std::string_view kUsage =
    "usage:\n"
    "  plink-texture info FILE\n"
    "      format, width, height and alpha of a picture (.tga, .jpg or .ppm)\n"
    "  plink-texture convert IN OUT.tga\n"
    "      the picture as a TGA file\n"
    "  plink-texture normalmap IN OUT.tga SCALE\n"
    "      the normal map of the picture's gray levels, SCALE a number (the demo uses 7 and 30)\n"
    "  plink-texture colorkey IN OUT.tga R G B TOLERANCE\n"
    "      the picture with alpha 0 where its colour is within TOLERANCE of R G B, 255 elsewhere\n"
    "      (each of R G B TOLERANCE from 0 to 255)\n";

// Thrown for bad arguments; RunTextureTool prints it followed by the usage text and returns
// kToolUsage.
struct UsageError {
    std::string message;
};

// A file that could not be read or written: the library's message, and why when the
// system can tell.
struct FileError {
    std::string message;
};

FileError WithReason(const CException& error, const std::string& reason) {
    // For example, "Unable to load tga a.tga" with reason "no such file" becomes "Unable to load
    // tga a.tga: no such file". An empty reason leaves the message unchanged.
    return FileError{reason.empty() ? std::string(error.Message()) : std::string(error.Message()) + ": " + reason};
}

std::unique_ptr<Texture> Load(std::string_view file) {
    try {
        return LoadTexture(file);
    } catch (const CException& e) {
        // The reason is asked for only after the load has failed. It is empty when the file opens,
        // meaning its contents were at fault.
        throw WithReason(e, WhyUnreadable(OSAdapter::String(file)));
    }
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

unsigned char ParseByte(std::string_view text, std::string_view what) {
    int value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The full-length check rejects "12x" and the empty string; "-1" and "300" parse but fall
    // outside 0 to 255.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 255) {
        throw UsageError{std::string(what) + " must be a whole number from 0 to 255, not " + Quoted(text)};
    }
    return static_cast<unsigned char>(value);
}

double ParseScale(std::string_view text) {
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts "inf" and "nan"; isfinite turns them away.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        throw UsageError{"SCALE must be a number, not " + Quoted(text)};
    }
    return value;
}

// The format comes from the texture's dynamic type; a texture of any other class reports
// "unknown".
const char* FormatOf(const Texture& image) {
    if (dynamic_cast<const TgaTexture*>(&image)) return "TGA";
    if (dynamic_cast<const JpgTexture*>(&image)) return "JPEG";
    if (dynamic_cast<const PpmTexture*>(&image)) return "PPM";
    return "unknown";
}

// The library's writer stores the first row first under TGA's bottom-up origin; flipping
// beforehand makes the file show the right way up in any viewer and come back into the demo
// exactly as it was read.
void SaveUpright(std::string_view path, Texture& image) {
    // The caller's image is flipped in place; in every command the save is the last use of the
    // image.
    image.FlipVertical();
    try {
        SaveTexture(path, image);
    } catch (const CException& e) {
        throw WithReason(e, WhyUnwritable(OSAdapter::String(path)));
    }
}

// count includes the command word. For example, CheckCount({"convert","a"}, 3) throws "\"convert\"
// takes 2 arguments, not 1". Run has already checked that args is not empty.
void CheckCount(std::span<const std::string_view> args, std::size_t count) {
    if (args.size() != count) {
        throw UsageError{Quoted(args[0]) + " takes " + std::to_string(count - 1) + " argument" + (count == 2 ? "" : "s") +
                         ", not " + std::to_string(args.size() - 1)};
    }
}

int Run(std::span<const std::string_view> args, std::ostream& out) {
    if (args.empty()) throw UsageError{"no command given"};
    const std::string_view command = args[0];
    if (command == "help" || command == "-h" || command == "--help") {
        out << kUsage;
        return kToolOk;
    }
    if (command == "info") {
        CheckCount(args, 2);
        // The pointer is const but the texture is not, so later commands can change and flip it.
        const auto image = Load(args[1]);
        out << "file: " << image->name() << "\nformat: " << FormatOf(*image) << "\nwidth: " << image->width()
            << "\nheight: " << image->height() << "\nalpha: " << (image->hasAlpha() ? "yes" : "no") << '\n';
        return kToolOk;
    }
    if (command == "convert") {
        CheckCount(args, 3);
        const auto image = Load(args[1]);
        SaveUpright(args[2], *image);
        return kToolOk;
    }
    if (command == "normalmap") {
        CheckCount(args, 4);
        // SCALE is parsed before the load, so a bad number is reported without reading the file.
        const double scale = ParseScale(args[3]);
        const auto image = Load(args[1]);
        image->MakeNormalMap(scale);
        SaveUpright(args[2], *image);
        return kToolOk;
    }
    if (command == "colorkey") {
        CheckCount(args, 7);
        const unsigned char r = ParseByte(args[3], "R");
        const unsigned char g = ParseByte(args[4], "G");
        const unsigned char b = ParseByte(args[5], "B");
        const unsigned char tolerance = ParseByte(args[6], "TOLERANCE");
        const auto image = Load(args[1]);
        image->MakeAlphaFromColorKey(r, g, b, tolerance);
        SaveUpright(args[2], *image);
        return kToolOk;
    }
    throw UsageError{"unknown command " + Quoted(command)};
}

}  // namespace

int RunTextureTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    // Failures are said here, once, with their reason; not by the library as well.
    const QuietErrorLog quiet;
    try {
        return Run(args, out);
    } catch (const UsageError& e) {
        err << "plink-texture: " << e.message << "\n" << kUsage;
        return kToolUsage;
    } catch (const FileError& e) {
        err << "plink-texture: " << e.message << '\n';
        return kToolFailed;
    } catch (const CException& e) {
        err << "plink-texture: " << e.Message() << '\n';
        return kToolFailed;
    } catch (const std::bad_alloc&) {
        err << "plink-texture: out of memory\n";
        return kToolFailed;
    }
}
