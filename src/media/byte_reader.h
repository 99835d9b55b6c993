#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace plomvex {

// A file already in memory, read front to back by a decoder library's input callback.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::size_t size() const { return m_bytes.size(); }
    std::size_t position() const { return m_position; }
    std::size_t remaining() const { return m_bytes.size() - m_position; }

    // Copies up to count bytes and moves past them; how many there were.
    std::size_t read(void* out, std::size_t count) {
        if (count > remaining()) count = remaining();
        // Also keeps an empty input's null data away from memcpy.
        if (count == 0) return 0;
        std::memcpy(out, m_bytes.data() + m_position, count);
        m_position += count;
        return count;
    }

    // False, and nothing moves, for a place outside the bytes.
    bool seek(std::size_t to) {
        if (to > m_bytes.size()) return false;
        m_position = to;
        return true;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

}  // namespace plomvex
