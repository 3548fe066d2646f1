#pragma once

#include <cstddef>
#include <string>

namespace vq::server {

// Where a request read from a socket ends: its head up to the blank line, then a body framed by
// its one Content-Length or by chunks. Fed the same growing bytes each time more arrive; an
// ambiguous or broken framing is refused as soon as it shows, never waited on.
class RequestFraming {
public:
    enum class State { Incomplete, Complete, Refused };
    static constexpr std::size_t kMaxHeadBytes = 64 * 1024;
    static constexpr std::size_t kMaxChunkLineBytes = 1024;

    explicit RequestFraming(std::size_t maxBodyBytes) : m_maxBodyBytes(maxBodyBytes) {}

    State scan(const std::string& bytes);
    // Once the head is read: the client waits for a "100 Continue" before it sends its body.
    bool headRead() const { return m_headEnd != 0; }
    bool expectsContinue() const { return m_expectsContinue; }
    bool hasBody() const { return m_chunked || m_length > 0; }
    std::size_t headEnd() const { return m_headEnd; }
    // Complete: the request's bytes are [0, end()).
    std::size_t end() const { return m_end; }
    // Refused: the status to answer (400, 413 or 431).
    int refusal() const { return m_refusal; }
    // The head without its Expect lines (answered before the library sees the request).
    std::string headWithoutExpect(const std::string& bytes) const;

private:
    State refuse(int status);
    State readHead(const std::string& bytes);
    State readChunks(const std::string& bytes);

    const std::size_t m_maxBodyBytes;
    // The first head line not yet seen whole: a head trickled in is not read again from its start.
    std::size_t m_headLineAt = 0;
    std::size_t m_headEnd = 0;
    bool m_chunked = false;
    bool m_expectsContinue = false;
    std::size_t m_length = 0;
    // Chunked: where the next chunk-size line (or, past the last chunk, the blank line) starts.
    std::size_t m_chunkAt = 0;
    std::size_t m_chunkedBytes = 0;
    bool m_inTrailers = false;
    std::size_t m_end = 0;
    int m_refusal = 0;
};

}
