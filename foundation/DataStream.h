// DataStream: the abstract byte stream that the settings store flattens into and reads from;
// CFDataStream: its implementation over a mutable CFData.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

class DataStream
{
public:
    DataStream() : mSize(0), mPosition(0), mValid(false), mLastError(0) {}
    virtual ~DataStream() = default;
    DataStream(const DataStream&) = delete;
    DataStream& operator=(const DataStream&) = delete;

    // Appends count bytes.
    virtual bool out(void* bytes, unsigned long count) = 0;
    // Reads count bytes from the read position; all or nothing. read gets the bytes read and
    // error the status (0, or why nothing was read).
    virtual bool in(void* bytes, unsigned long count, unsigned long* read, short* error) = 0;
    virtual bool dataExists() const { return mSize != 0; }
    virtual bool valid() const { return mValid; }
    virtual UInt32 dataSize() const { return mSize; }

    short LastError() const { return mLastError; }

protected:
    UInt32 mSize;
    UInt32 mPosition;
    bool mValid;
    short mLastError;
};

class CFDataStream : public DataStream
{
public:
    // An empty stream to write into (invalid with -108 when no data can be made).
    CFDataStream();
    // A stream over a copy of the bytes; a null or empty data gives an invalid stream.
    explicit CFDataStream(CFDataRef data);
    ~CFDataStream() override;

    bool out(void* bytes, unsigned long count) override;
    // A read past the end, or without data, answers false with error -39 and copies nothing.
    bool in(void* bytes, unsigned long count, unsigned long* read, short* error) override;

    // The stream's bytes (borrowed), null when it has none.
    CFDataRef GetData() const { return mData; }

private:
    CFMutableDataRef mData;
};
