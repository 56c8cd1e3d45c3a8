// The background calculation's tasks: one per distinct request key, calculated on the service's
// thread and read by the views under the task's result lock.
#pragma once

#include "app/formulas/calc/calc_request.h"
#include "base/lock.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <vector>

// What one attempt of a task came to.
enum class TAF_CalcOutcome {
    skipped,  // not enabled, not dirty or not due: nothing was tried
    failed,   // tried and failed (no formula, no bars, the calculator refused)
    done,     // new results stored and announced
};

class TAF_Calcbase {
public:
    static constexpr int32_t kMinInterval = 20;  // seconds between two runs of a task

    explicit TAF_Calcbase(const TAF_CalcRequest& request) : m_request(request) {}
    virtual ~TAF_Calcbase() = default;
    TAF_Calcbase(const TAF_Calcbase&) = delete;
    TAF_Calcbase& operator=(const TAF_Calcbase&) = delete;

    // The common start, then the calculation of the kind.
    TAF_CalcOutcome Run();

    const TAF_CalcRequest& Request() const { return m_request; }

    // Written by the UI thread while the worker calculates: single atomic words.
    std::atomic<uint8_t> m_enabled{1};
    std::atomic<uint8_t> m_dirty{1};
    std::atomic<uint32_t> m_fromDate{0};
    std::atomic<int64_t> m_lastRun{0};  // seconds since 1970, 0 never
    std::atomic<int32_t> m_runCount{0};
    int32_t m_minInterval = kMinInterval;

protected:
    // Reads, calculates and stores; false when it cannot.
    virtual bool Calc() = 0;
    // Marks the attempt done and pushes the event built from the request.
    void Announce(bool with_params);

    TAF_CalcRequest m_request;  // the request that made the task; its from date lives in m_fromDate
};

template <class Result>
class TCalcbase : public TAF_Calcbase {
public:
    using TAF_Calcbase::TAF_Calcbase;
    void GetResult(std::vector<Result>& out)
    {
        qen::lock::scoped_lock hold(m_resultLock);
        out = m_results;
    }

protected:
    qen::lock::spin_lock m_resultLock;
    std::vector<Result> m_results;
};

class TAF_CalcTagging : public TCalcbase<TAF_TaggingResult> {
public:
    using TCalcbase::TCalcbase;
    void GetResult(uint8_t& polylines, std::vector<TAF_TaggingResult>& out)
    {
        qen::lock::scoped_lock hold(m_resultLock);
        polylines = m_polylines;
        out = m_results;
    }

protected:
    bool Calc() override;

private:
    uint8_t m_polylines = 0;
};

class TAF_CalcMatrix : public TCalcbase<TAF_MatrixResult> {
public:
    using TCalcbase::TCalcbase;

protected:
    bool Calc() override;
};

using TAF_CalcTaskPtr = boost::shared_ptr<TAF_Calcbase>;
