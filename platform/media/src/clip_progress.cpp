/*
 * Tracks the frame count and whether a rewritten terminal line still lacks its line end. Frame
 * redraws only on a terminal and marks the line open; Finish writes the final line once. The log
 * stream's buffer calls EndOpenLine before passing any character through, and the destructor ends
 * a line left open when Finish was never called.
 */
#include "media/clip_progress.h"

#include <utility>

namespace media {

ClipProgress::ClipProgress(std::ostream& out, bool terminal, std::string fileName, int totalFrames)
    : out_(out), terminal_(terminal), fileName_(std::move(fileName)), total_(totalFrames) {}

ClipProgress::~ClipProgress() { EndOpenLine(); }

void ClipProgress::WriteLine() {
    out_ << (terminal_ ? "\r" : "") << "Recording " << fileName_ << ": frame " << written_ << '/' << total_;
}

void ClipProgress::EndOpenLine() {
    if (!lineOpen_) return;
    out_ << '\n' << std::flush;
    lineOpen_ = false;
}

void ClipProgress::Frame(int framesWritten) {
    written_ = framesWritten;
    // Off a terminal only the count is kept, for Finish to print; after Finish no redraw may
    // follow the final line.
    if (!terminal_ || finished_) return;
    WriteLine();
    out_ << std::flush;
    lineOpen_ = true;
}

void ClipProgress::Finish() {
    if (finished_) return;
    finished_ = true;
    // A terminal's line already shows the count; the rewrite only makes sure of it.
    WriteLine();
    out_ << '\n' << std::flush;
    lineOpen_ = false;
}

ClipProgress::LineEndingBuffer::int_type ClipProgress::LineEndingBuffer::overflow(int_type c) {
    // EOF here asks for no character to be written, so an open progress line is left as it is.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    owner_.EndOpenLine();
    owner_.out_.put(traits_type::to_char_type(c));
    return owner_.out_ ? c : traits_type::eof();
}

std::streamsize ClipProgress::LineEndingBuffer::xsputn(const char* text, std::streamsize count) {
    if (count <= 0) return 0;
    owner_.EndOpenLine();
    owner_.out_.write(text, count);
    return owner_.out_ ? count : 0;
}

int ClipProgress::LineEndingBuffer::sync() {
    owner_.out_.flush();
    return owner_.out_ ? 0 : -1;
}

}  // namespace media
