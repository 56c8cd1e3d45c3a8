// A study condition: one test asked of one symbol (is a quote item above a number, did a formula
// signal within the last N bars). The alert engine, the screening run, the selection plans and
// the condition dialogs keep lists of them by shared pointer; one object may sit in several
// lists at once. Texts are 8-bit text in code page 936.
#pragma once

#include "base/symbol_info.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class TAS_Study;
using TAS_StudyPtr = std::shared_ptr<TAS_Study>;

// The condition kinds of `GetType` (stored as "Type" in the plan files).
enum : int32_t {
    kStudyKindFinance = 1,
    kStudyKindQuote = 2,
    kStudyKindFormula = 3,
};

// The class codes of `GetStudyType` (stored as "StudyType" in the plan files).
enum : int {
    kStudyClassBase = 0,
    kStudyClassFormula = 1,  // TAS_TAStudy
    kStudyClassQuote = 2,    // TAS_Memory
};

class TAS_Study {
public:
    TAS_Study(const std::string& name, int32_t type);
    virtual ~TAS_Study();

    virtual int GetStudyType() const;
    virtual std::string GetName() const;
    // The settings in words; empty for the base.
    virtual std::string Describe() const;
    // Whether the condition holds for the symbol now; may put a result text into `text`.
    virtual bool Evaluate(const symbol_info& symbol, std::string& text);
    // Refreshes what the condition caches from outside (the compiled formula); false for the base.
    virtual bool Reload();
    // An independent copy with the same settings, which another thread may evaluate while this
    // one is evaluated (a condition reuses its own working state and is not thread-safe).
    virtual TAS_StudyPtr Clone() const;

    int32_t GetType() const { return m_type; }
    // A disabled condition is skipped by the screening run and blocks a combination alert. The
    // flag may be flipped by the UI thread while a worker reads it.
    bool IsEnabled() const { return m_enabled.load(std::memory_order_relaxed); }
    void SetEnabled(bool enabled) { m_enabled.store(enabled, std::memory_order_relaxed); }

protected:
    TAS_Study(const TAS_Study& other);
    TAS_Study& operator=(const TAS_Study&) = delete;

private:
    std::string m_name;
    int32_t m_type;
    std::atomic<bool> m_enabled{true};
};
