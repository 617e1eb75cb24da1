// The progress line of an unattended recording: "Recording clip.avi: frame 120/300".
//
// On a terminal the line is rewritten (carriage return) after every frame; anywhere else
// (a log file, a pipe) only the final line is written, once, so logs stay readable. Other
// lines written meanwhile (errors) go through Log(), which ends a half-written progress
// line first, so they never run into it.
#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace media {

class ClipProgress {
public:
    ClipProgress(std::ostream& out, bool terminal, std::string fileName, int totalFrames);
    ClipProgress(const ClipProgress&) = delete;
    ClipProgress& operator=(const ClipProgress&) = delete;
    ~ClipProgress();

    // framesWritten of the total are in the movie.
    void Frame(int framesWritten);
    // The final line, ending with a line end; later calls write nothing.
    void Finish();
    // Where other lines go while the progress line may be open.
    std::ostream& Log() { return log_; }

private:
    class LineEndingBuffer : public std::streambuf {
    public:
        explicit LineEndingBuffer(ClipProgress& owner) : owner_(owner) {}

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;
        int sync() override;

    private:
        ClipProgress& owner_;
    };

    void WriteLine();
    void EndOpenLine();

    std::ostream& out_;
    bool terminal_;
    std::string fileName_;
    int total_;
    int written_ = 0;
    bool lineOpen_ = false;
    bool finished_ = false;
    LineEndingBuffer buffer_{*this};
    std::ostream log_{&buffer_};
};

}  // namespace media
