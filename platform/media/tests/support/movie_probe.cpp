/*
 * Test helpers that run ffprobe and ffmpeg, whose paths come from the PLINK_FFPROBE and
 * PLINK_FFMPEG macros, through popen and parse their text output. They also build the expected
 * pictures and the comparisons the tests use. Run returns standard output only when the command
 * exits with zero, so each tool wrapper gives nullopt whenever the tool fails. TestPattern,
 * BgraBytes and MeanColourDifference share one layout: pixels as 0xAARRGGBB values and decoded
 * bytes in B, G, R, A order. ScratchDirectory changes the process's working directory for as long
 * as it lives and switches back when it is destroyed.
 */
#include "movie_probe.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace media::testing {
namespace {

// Deleter that lets unique_ptr close the pipe with pclose if appending throws before the exit
// status is read.
struct PipeCloser {
    void operator()(std::FILE* pipe) const { pclose(pipe); }
};

std::string Quoted(const std::filesystem::path& path) {
    const std::string text = path.string();
    // Paths are wrapped in single quotes for the shell, and that quoting cannot contain a single
    // quote itself, so such a path is rejected.
    if (text.find('\'') != std::string::npos) throw std::invalid_argument("quote in test path: " + text);
    return "'" + text + "'";
}

// Standard output of a shell command; nothing when it cannot run or exits non-zero.
std::optional<std::string> Run(const std::string& command) {
    std::FILE* raw = popen(command.c_str(), "r");
    if (raw == nullptr) return std::nullopt;
    // The pipe is released before pclose is called, so the deleter does not close it a second
    // time.
    std::unique_ptr<std::FILE, PipeCloser> pipe(raw);
    std::string output;
    std::array<char, 65536> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) output.append(buffer.data(), n);
    // pclose returns the command's wait status, which is non-zero on a non-zero exit or when the
    // shell cannot start the tool.
    const int status = pclose(pipe.release());
    if (status != 0) return std::nullopt;
    return output;
}

}  // namespace

std::optional<MovieFacts> ProbeMovie(const std::filesystem::path& movie) {
    // The -count_frames option decodes the whole stream so that nb_read_frames is filled in. The
    // default output format with noprint_wrappers prints one key=value line per field.
    const std::optional<std::string> output =
        Run(std::string(PLINK_FFPROBE) +
            " -v error -select_streams v:0 -count_frames"
            " -show_entries stream=codec_name,width,height,r_frame_rate,nb_read_frames:frame=key_frame:packet=flags"
            " -of default=noprint_wrappers=1 " +
            Quoted(movie));
    if (!output) return std::nullopt;
    MovieFacts facts;
    std::map<std::string, std::string> stream;
    std::istringstream lines(*output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        // key_frame and flags repeat once per frame and once per packet, so they are collected in
        // file order. Every other key belongs to the stream, and the map keeps the last value
        // seen.
        if (key == "key_frame")
            facts.keyFrames.push_back(std::stoi(value));
        else if (key == "flags")
            facts.packetFlags.push_back(value);
        else
            stream[key] = value;
    }
    // Without these two fields there is no decoded video stream to report, for example for a file
    // that is not a movie.
    if (!stream.contains("width") || !stream.contains("nb_read_frames")) return std::nullopt;
    facts.codec = stream["codec_name"];
    facts.width = std::stoi(stream["width"]);
    facts.height = std::stoi(stream["height"]);
    facts.frameRate = stream["r_frame_rate"];
    facts.framesRead = std::stoi(stream["nb_read_frames"]);
    return facts;
}

std::optional<std::vector<std::uint8_t>> DecodeFrameBgra(const std::filesystem::path& movie, int index) {
    const std::optional<std::string> output =
        Run(std::string(PLINK_FFMPEG) + " -v error -i " + Quoted(movie) + " -vf 'select=eq(n\\," +
            std::to_string(index) + ")' -fps_mode passthrough -frames:v 1 -f rawvideo -pix_fmt bgra -");
    if (!output || output->empty()) return std::nullopt;
    return std::vector<std::uint8_t>(output->begin(), output->end());
}

std::vector<std::uint32_t> TestPattern(int width, int height, int frame) {
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // For example, frame 0 gives 20, frame 5 gives 220, and frame 6 gives 260 mod 256 = 4.
    const auto blue = static_cast<std::uint32_t>((20 + 40 * frame) % 256);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red rises from 0 at the left edge to 255 at the right, for example x = 32 of width
            // 64 gives 32 × 255 / 63 = 129. A width of 1 yields 0 instead of dividing by zero.
            const auto red = static_cast<std::uint32_t>(width > 1 ? x * 255 / (width - 1) : 0);
            const auto green = static_cast<std::uint32_t>(height > 1 ? y * 255 / (height - 1) : 0);
            // Alpha is always opaque, but MeanColourDifference ignores it anyway.
            pixels.push_back(0xFF000000u | red << 16 | green << 8 | blue);
        }
    }
    return pixels;
}

double MeanColourDifference(const std::vector<std::uint8_t>& bgra, const std::vector<std::uint32_t>& pixels) {
    // Mismatched sizes or an empty frame return 1e9, so any tolerance check fails; the empty case
    // also avoids dividing by zero.
    if (bgra.size() != pixels.size() * 4 || pixels.empty()) return 1e9;
    double sum = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        for (int channel = 0; channel < 3; ++channel) {
            // Channel 0 is the low byte, blue, which lines up with byte 0 of each B, G, R, A
            // group.
            const int expected = static_cast<int>((pixels[i] >> (8 * channel)) & 0xFFu);
            sum += std::abs(static_cast<int>(bgra[4 * i + static_cast<std::size_t>(channel)]) - expected);
        }
    }
    return sum / static_cast<double>(pixels.size() * 3);
}

std::vector<std::uint8_t> BgraBytes(const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(pixels.size() * 4);
    for (const std::uint32_t pixel : pixels)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(pixel >> shift));
    return bytes;
}

ScratchDirectory::ScratchDirectory() : previous_(std::filesystem::current_path()) {
    static int counter = 0;
    // The process id and a counter keep names distinct across processes running at once and within
    // one process.
    const std::string name = "plink-media-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    path_ = std::filesystem::temp_directory_path() / name;
    // Clears anything left under the same name by an earlier process that had this id.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // Uses the error_code overloads so the destructor never throws, even if the directory is
    // already gone.
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace media::testing
