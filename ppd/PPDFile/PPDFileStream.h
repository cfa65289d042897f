// A PPDStream whose bytes come from a PPDFile, the whole file at once or in chunks of 10000 bytes.
#pragma once

#include "PPDFile/PPDFile.h"
#include "PPDFile/PPDStream.h"

#include <string>

class PPDFileStream : public PPDStream
{
public:
    static constexpr long kChunkSize = 10000;

    // The parser always reads chunked; a null file makes a bad stream.
    PPDFileStream(PPDFile* file, bool chunked);
    ~PPDFileStream() override;
    PPDFileStream(const PPDFileStream&) = delete;
    PPDFileStream& operator=(const PPDFileStream&) = delete;

    // Refills the buffer from the file's data fork, opening it for reading when needed.
    void Setup();
    // Chunked, a line that runs past the end of a chunk comes back joined with its rest; the
    // joined line obeys the same 254-character limit. A line over the limit answers false with
    // LineTooLong() true and is passed over whole, so the next call reads the line after it.
    bool GetLine(char* line) override;
    // Reads one more line and appends it to line when it fits.
    bool FixLine(char* line);
    // Whether the last GetLine met a line longer than 254 characters (and passed over it).
    bool LineTooLong() const { return mLineTooLong; }
    // Hands a line that was read back to the stream: the next GetLine answers it (true) before
    // reading on, so a reader may look at the next line wherever chunks end.
    void PushBackLine(const char* line);
    // The number, from 1, of the line GetLine answered last (also of a line that ended the file
    // by being too long); 0 before the first. A line handed back counts once, and the empty line
    // that the LF of a CR LF split by a chunk's end gives takes the number of the line before it.
    long LineNumber() const { return mLineNumber; }

private:
    bool TakeHandle(long size);
    // Moves past the rest of the current line and its line end, refilling chunks as it goes.
    void SkipRestOfLine();

    Handle mBuffer;
    bool mTemporary;
    bool mChunked;
    PPDFile* mFile;
    bool mFileEnded;
    std::string mPushedBack;
    bool mHasPushedBack;
    long mLineNumber;
    bool mLineTooLong;
    // The last line read ended with a CR that was its chunk's last byte.
    bool mEndedWithChunkCR;
};
