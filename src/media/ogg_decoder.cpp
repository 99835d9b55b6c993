/*
 * Turns an Ogg Vorbis file held in memory into 16-bit interleaved samples, or reports its shape or
 * decoded size without decoding it. Three callbacks let vorbisfile read, seek and tell on a
 * ByteReader as if it were a file on disk. Each public function builds its own reader and then its
 * own VorbisFile, so calls share no state, and the reader, declared first, outlives the handle
 * that points at it.
 */
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "media/byte_reader.h"
#include "media/decoders.h"

namespace plomvex {

namespace {

std::size_t readBytes(void* out, std::size_t itemSize, std::size_t itemCount, void* source) {
    auto* reader = static_cast<ByteReader*>(source);
    // Guards the divisions by itemSize below.
    if (itemSize == 0) return 0;
    // Whole items only, as fread gives them.
    const std::size_t items = std::min(itemCount, reader->remaining() / itemSize);
    return reader->read(out, items * itemSize) / itemSize;
}

// Answers 0 or -1, as fseek would; an unknown whence or a target outside the data leaves the
// position alone.
int seekBytes(void* source, ogg_int64_t offset, int whence) {
    auto* reader = static_cast<ByteReader*>(source);
    ogg_int64_t base = 0;
    switch (whence) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = static_cast<ogg_int64_t>(reader->position()); break;
        case SEEK_END: base = static_cast<ogg_int64_t>(reader->size()); break;
        default: return -1;
    }
    const ogg_int64_t size = static_cast<ogg_int64_t>(reader->size());
    // Compared without adding first, so a huge offset cannot overflow. At position 40 of 100
    // bytes, SEEK_CUR takes offsets from -40 to 60; the end itself is a legal target.
    if (offset < -base || offset > size - base) return -1;
    return reader->seek(static_cast<std::size_t>(base + offset)) ? 0 : -1;
}

long tellBytes(void* source) { return static_cast<long>(static_cast<ByteReader*>(source)->position()); }

// Owns the vorbisfile handle for one scope. It is not copyable because a copy would release the
// same decoder buffers twice.
class VorbisFile {
public:
    explicit VorbisFile(ByteReader* reader) {
        // No close callback: the reader belongs to the caller, and ov_clear must not touch it.
        const ov_callbacks callbacks{readBytes, seekBytes, nullptr, tellBytes};
        m_open = ov_open_callbacks(reader, &m_file, nullptr, 0, callbacks) == 0;
    }
    ~VorbisFile() {
        // Only after a successful open; a failed one has already released what it took.
        if (m_open) ov_clear(&m_file);
    }
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;

    bool isOpen() const { return m_open; }
    OggVorbis_File* get() { return &m_file; }

private:
    OggVorbis_File m_file{};
    bool m_open = false;
};

}  // namespace

// maxBytes limits the decoded samples, not the file. Any failure gives nullopt, never a partly
// decoded sound.
std::optional<Pcm> decodeOgg(std::span<const std::uint8_t> bytes, std::size_t maxBytes) {
    const std::size_t maxSamples = maxBytes / sizeof(std::int16_t);
    ByteReader reader(bytes);
    VorbisFile file(&reader);
    if (!file.isOpen()) return std::nullopt;

    const vorbis_info* info = ov_info(file.get(), -1);
    // The rate is a long, which may be 64 bits wide; the upper bound makes the cast to int below
    // exact.
    if (!info || info->channels <= 0 || info->rate <= 0 || info->rate > 0x7FFFFFFF) return std::nullopt;
    Pcm pcm;
    pcm.channels = info->channels;
    pcm.rate = static_cast<int>(info->rate);

    // The declared length only sizes the buffer; the loop below still enforces the cap.
    const ogg_int64_t declaredFrames = ov_pcm_total(file.get(), -1);
    // A negative total means the length is unknown; the buffer then grows as the loop appends.
    if (declaredFrames > 0) {
        const auto declaredSamples = static_cast<std::uint64_t>(declaredFrames) * static_cast<std::uint64_t>(pcm.channels);
        if (declaredSamples > maxSamples) return std::nullopt;
        pcm.samples.reserve(static_cast<std::size_t>(declaredSamples));
    }

    // The decoded bytes are copied straight into int16_t, so ov_read must deliver them in the
    // machine's own byte order.
    constexpr int kBigEndian = std::endian::native == std::endian::big ? 1 : 0;
    char buffer[16384];
    for (;;) {
        int section = 0;
        // Asks for signed two-byte samples. The result is a byte count, often less than the buffer
        // holds, and 0 at the end of the stream.
        const long got = ov_read(file.get(), buffer, sizeof buffer, kBigEndian, 2, 1, &section);
        if (got == 0) break;
        if (got == OV_HOLE) continue;  // a gap in the stream: vorbisfile resumes after it
        if (got < 0) return std::nullopt;
        // A chained stream may change its layout; samples of another shape cannot be appended.
        const vorbis_info* sectionInfo = ov_info(file.get(), section);
        if (!sectionInfo || sectionInfo->channels != pcm.channels || sectionInfo->rate != pcm.rate)
            return std::nullopt;
        const std::size_t count = static_cast<std::size_t>(got) / sizeof(std::int16_t);
        if (pcm.samples.size() + count > maxSamples) return std::nullopt;
        const std::size_t at = pcm.samples.size();
        pcm.samples.resize(at + count);
        std::memcpy(pcm.samples.data() + at, buffer, count * sizeof(std::int16_t));
    }
    // A stream without a single sample has nothing to play.
    if (pcm.samples.empty()) return std::nullopt;
    return pcm;
}

// Applies the same header checks as decodeOgg, but a shape returned here does not promise that the
// audio itself decodes.
std::optional<SoundShape> oggShape(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes);
    VorbisFile file(&reader);
    if (!file.isOpen()) return std::nullopt;
    const vorbis_info* info = ov_info(file.get(), -1);
    if (!info || info->channels <= 0 || info->rate <= 0 || info->rate > 0x7FFFFFFF) return std::nullopt;
    return SoundShape{info->channels, static_cast<int>(info->rate)};
}

// Checks the file's own size, then the size its samples would take. Bytes that do not open as
// Vorbis, or whose length is unknown, pass on file size alone.
bool soundWithinBudget(std::span<const std::uint8_t> bytes, std::size_t maxBytes) {
    if (bytes.size() > maxBytes) return false;
    ByteReader reader(bytes);
    VorbisFile file(&reader);
    if (!file.isOpen()) return true;
    const vorbis_info* info = ov_info(file.get(), -1);
    const ogg_int64_t frames = ov_pcm_total(file.get(), -1);
    if (!info || info->channels <= 0 || frames < 0) return true;
    // One second of stereo at 44100 Hz needs 44100 × 2 × 2 = 176400 bytes.
    return static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(info->channels) * sizeof(std::int16_t) <=
           maxBytes;
}

}  // namespace plomvex
