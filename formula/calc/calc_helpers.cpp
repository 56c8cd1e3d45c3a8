// The calculator's services to its built-ins: the string table, the scratch pool, the working
// storage and the chan call record.
#include <cstdlib>
#include <cstring>

#include "formula/calc/calculator.h"
#include "formula/chan/chan_call.h"

// An invalid, negative or past-the-end index yields the shared empty string. The reference points
// into m_vStrings, so a later AddString may reallocate the vector and leave it dangling.
const std::string& TAF_Calculator::GetString(double index) const {
  static const std::string empty;
  if (IsInvalid(index) || index < 0) return empty;
  const int64_t i = ClampToInt(index, 0, INT64_MAX);
  return i < static_cast<int64_t>(m_vStrings.size()) ? m_vStrings[static_cast<size_t>(i)] : empty;
}

// Equal texts are not merged: adding one twice gives two indexes.
double TAF_Calculator::AddString(std::string text) {
  m_vStrings.push_back(std::move(text));
  return static_cast<double>(m_vStrings.size() - 1);
}

qen::block<double>* TAF_Calculator::BorrowScratch(size_t count) {
  qen::block<double>* block = m_pool.get();
  if (!block) return nullptr;
  if (!block->resize(count)) {
    // The caller gets null and has nothing to return, so the block goes back here.
    m_pool.put(block);
    return nullptr;
  }
  if (count) std::memset(block->data(), 0, count * sizeof(double));
  return block;
}

void TAF_Calculator::ReturnScratch(qen::block<double>* block) { m_pool.put(block); }

// A slot never shrinks. Growing may move it, so pointers obtained earlier go stale, and the added
// bytes are uninitialised.
void* TAF_Calculator::GrowScratchStorage(int slot, size_t bytes) {
  if (slot < 0 || slot >= 3) return nullptr;
  if (bytes <= m_nScratchBytes[slot]) return m_pScratch[slot];
  void* grown = std::realloc(m_pScratch[slot], bytes);
  // A failed realloc leaves the old block valid, so slot and size stay unchanged.
  if (!grown) return nullptr;
  m_pScratch[slot] = grown;
  m_nScratchBytes[slot] = bytes;
  return grown;
}

// The record borrows this calculator's members and the caller's arrays, so it must not outlive
// them.
TAF_ChanCall TAF_Calculator::MakeChanCall(unsigned count, double* out, double* const in[5]) {
  TAF_ChanCall call;
  call.count = count;
  call.out = out;
  call.params = in;
  call.bars = &m_chData;
  call.lib = m_pChApi;
  call.engine = &m_chanEngine;
  return call;
}
