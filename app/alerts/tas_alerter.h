// The alert engine: a process-wide list of watched symbols with price, change and turnover
// limits, formula conditions asked of every watched symbol, and named combinations of
// conditions that fire when all of them hold. A worker asks the server for one watched
// symbol's snapshot per tick (each symbol at most once a minute) and checks the conditions
// when the answers come back as events. Each alert fires once until the alerts are cleared;
// hits queue for the alert list window and the newest is kept for the info bar.
//
// The UI thread edits the lists while the worker scans them: every list change and every scan
// takes the engine lock, and a watched symbol's entry is never changed in place. Its limits
// change through SetSymbolLimits, which swaps a new entry in, so the worker always reads a
// whole entry, old or new.
#pragma once

#include "app/alerts/tas_study.h"
#include "app/shell/event_man.h"
#include "base/lock.h"
#include "base/symbol_info.h"
#include "base/threadbase.h"
#include "base/xdate.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TAS_Memory;

struct TAS_AlertSymbol {
    symbol_info symbol;
    std::string name;  // the display name when the entry was made or loaded
    int digits = 2;    // price decimals
    float up_price = 0;  // a break above it fires; 0 or less: not watched
    uint8_t up_hint = 0;  // the trade hint chosen in the price dialog; shown, not used here
    float down_price = 0;  // a break below it fires; 0 or less: not watched
    uint8_t down_hint = 0;
    // Percent. A positive change limit fires above it, a negative one below it; 0: not watched.
    float change_limit = 0;
    float turnover_limit = 0;  // percent; 0: not watched
};
using TAS_AlertSymbolPtr = std::shared_ptr<const TAS_AlertSymbol>;

struct TAS_AlertInfo {
    symbol_info symbol;
    uint16_t cycle = 0;  // the formula's history type for a formula hit, else 0
    std::string name;
    std::string caption;  // what fired
    qen::xtime time;
    float price = 0;   // current price at the hit
    float change = 0;  // change percent at the hit
    std::string description;  // how it fired
    std::string industry;  // the symbol's industry block, or empty
};
using TAS_AlertInfoPtr = std::shared_ptr<TAS_AlertInfo>;

struct TAS_Setting {
    int M = 0;      // sound: 0 none, 1 the system speaker, 2 the sound file F
    std::string F;  // sound file path
    int S = 0;      // 1: a hit (and a start) shows the alert list window
};

class TAS_Alerter {
public:
    static constexpr int kMaxSymbols = 100000;
    static constexpr int kEventsPerTick = 64;
    static constexpr uint32_t kTickMs = 200;
    static constexpr int64_t kRequestSpacingMs = 60000;

    TAS_Alerter();
    virtual ~TAS_Alerter();
    TAS_Alerter(const TAS_Alerter&) = delete;
    TAS_Alerter& operator=(const TAS_Alerter&) = delete;

    // Starts the worker and has the event dispatcher feed the engine the snapshot (1107) and
    // intraday bar (1113) answers. False, and nothing subscribed, when the thread cannot start.
    bool Start();
    // Leaves the dispatcher, then stops the worker; queued events stay.
    void Stop();
    bool IsRunning() const;

    // The setting object itself: callers edit it in place.
    std::shared_ptr<TAS_Setting> GetSetting() const;
    void SetSetting(const std::shared_ptr<TAS_Setting>& setting);

    bool FindSymbol(const symbol_info& symbol, TAS_AlertSymbolPtr& out) const;
    // Appends an entry without limits: true. Already watched: out is its entry, false. Full
    // (100000 entries): false, out unchanged.
    bool AddSymbol(const symbol_info& symbol, TAS_AlertSymbolPtr& out);
    // The one way to change a watched symbol's limits and hints (the price dialog, the chart's
    // alert lines): the entry of `limits.symbol` is replaced by a copy carrying these limits.
    // False when the symbol is not watched.
    bool SetSymbolLimits(const TAS_AlertSymbol& limits);
    void RemoveSymbol(const symbol_info& symbol);
    void ClearSymbols();
    void GetSymbols(std::vector<TAS_AlertSymbolPtr>& out) const;

    bool AddFormula(const TAS_StudyPtr& condition);
    void RemoveFormula(const TAS_StudyPtr& condition);
    void ClearFormulas();
    void GetFormulas(std::vector<TAS_StudyPtr>& out) const;

    void GetComboNames(std::vector<std::string>& out) const;
    bool AddCombo(const std::string& name);
    void SetCombo(const std::string& name, const std::vector<TAS_StudyPtr>& conditions);
    void RemoveCombo(const std::string& name);
    bool AddComboFormula(const std::string& name, const TAS_StudyPtr& condition);
    void RemoveComboFormula(const std::string& name, const TAS_StudyPtr& condition);
    void ClearComboFormulas(const std::string& name);
    void GetComboFormulas(const std::string& name, std::vector<TAS_StudyPtr>& out) const;

    bool PopAlert(TAS_AlertInfoPtr& out);
    TAS_AlertInfoPtr GetLastAlert() const;
    // Every alert may fire again; the hit queue empties, the last hit stays.
    void ClearAlerts();

    // The two alert files of the user folder ("Alert.xml", "ComboAlert.xml"). Save is true when
    // both were written whole. Load reads each file whole before it replaces the lists it
    // holds; a file that cannot be parsed leaves those lists as they are, is copied to
    // "<name>.bad", and Load is false with GetFileMessage naming it. A missing file empties
    // its lists.
    bool Save();
    bool Load();
    // What the last Load or Save reported, 8-bit text; empty when all went well.
    std::string GetFileMessage() const;

    // One pass of the worker: the queued events, then the next symbol's request. Tests call it
    // by hand while the worker is stopped.
    void Tick();
    // The receiver the dispatcher fills (tests offer events to it directly).
    CEventReceiver& Receiver() { return m_receiver; }

protected:
    // Asks the server for the symbol's snapshot and, for minute formula conditions, for today's
    // intraday bars; the answers come back as events 1107 and 1113.
    virtual void RequestData(const symbol_info& symbol, bool minute_bars);

private:
    // The conditions a check pass asks, copied under the lock so that the pass runs without it.
    struct Conditions {
        std::vector<TAS_StudyPtr> formulas;
        std::vector<std::pair<std::string, std::vector<TAS_StudyPtr>>> combos;
    };

    class _Thread final : public qen::thread::threadbase {
    public:
        explicit _Thread(TAS_Alerter& owner) : threadbase(kTickMs), m_owner(owner) {}
        ~_Thread() override { stop(); }

    private:
        void on_timeout(bool&) override { m_owner.Tick(); }
        TAS_Alerter& m_owner;
    };

    TAS_AlertSymbolPtr FindLocked(const symbol_info& symbol) const;
    void ReindexLocked();
    Conditions CopyConditions() const;
    bool NeedsMinuteBars(const Conditions& conditions) const;

    void OnSnapshot(const symbol_info& symbol);
    void OnMinuteBars(const symbol_info& symbol);
    void RequestNext();
    void CheckQuoteLimits(const TAS_AlertSymbol& entry);
    void CheckFormulas(const TAS_AlertSymbol& entry, const Conditions& conditions, bool minute);
    void CheckCondition(const TAS_AlertSymbol& entry, const TAS_StudyPtr& condition, const std::string& description);
    void CheckCombo(const TAS_AlertSymbol& entry, const std::string& name, const std::vector<TAS_StudyPtr>& conditions);
    TAS_AlertInfoPtr MakeHit(const TAS_AlertSymbol& entry) const;
    // Queues the hit and records its key, unless the key fired meanwhile.
    void Fire(const TAS_AlertInfoPtr& hit, uint64_t key);
    bool HasFired(uint64_t key) const;

    bool LoadAlertFile(std::string& message);
    bool LoadComboFile(std::string& message);

    mutable qen::lock::spin_lock m_lock;  // guards every member below up to the worker
    std::vector<TAS_AlertSymbolPtr> m_symbols;
    std::map<symbol_info, size_t> m_firstAt;  // where the first entry of each symbol is
    // Monotonic milliseconds of each symbol's last request; absent: never asked.
    std::map<symbol_info, int64_t> m_lastRequest;
    size_t m_cursor = 0;  // the next symbol to ask for
    std::vector<TAS_StudyPtr> m_formulas;
    std::vector<std::string> m_comboNames;
    std::map<std::string, std::vector<TAS_StudyPtr>> m_combos;
    std::shared_ptr<TAS_Setting> m_setting;
    std::deque<TAS_AlertInfoPtr> m_hits;
    std::set<uint64_t> m_fired;
    TAS_AlertInfoPtr m_lastHit;
    std::string m_fileMessage;

    // Reconfigured for each symbol and asked on the worker only.
    std::shared_ptr<TAS_Memory> m_price;
    std::shared_ptr<TAS_Memory> m_change;
    std::shared_ptr<TAS_Memory> m_turnover;

    CEventReceiver m_receiver{nullptr};
    bool m_registered = false;  // with the event dispatcher; changed on the UI thread only
    _Thread m_worker;
};
