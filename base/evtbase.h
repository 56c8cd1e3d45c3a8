// The base of every event: a numeric kind, set by each derived class, read by receivers to
// tell events apart. Events travel in shared pointers and are not changed once handed on.
#pragma once

#include <cstdint>

namespace qen::evt {

class evtbase {
public:
    explicit evtbase(std::uint32_t kind) : m_kind(kind) {}
    virtual ~evtbase() = default;

    std::uint32_t kind() const { return m_kind; }

private:
    std::uint32_t m_kind;
};

}  // namespace qen::evt
