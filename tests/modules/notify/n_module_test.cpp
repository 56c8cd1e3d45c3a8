// Parsing, ordering, queries and events of the notification module.
#include <gtest/gtest.h>

#include <climits>
#include <thread>

#include "base/evtbase.h"
#include "modules/notify/n_module.h"
#include "platform/codec/pkt/packets.h"

namespace {

// Keeps the kinds of the events the module raises.
class recording_module : public n_module {
public:
    // The override only records the kind and does not call the base method, so an event ends here.
    // Returning true reports it as accepted.
    bool push_event(const std::shared_ptr<qen::evt::evtbase>& evt) override
    {
        kinds.push_back(evt->kind());
        return true;
    }
    std::vector<uint32_t> kinds;
};

// Numbers are written without leading zeros, so 93000 becomes "93000". The title is inserted
// unescaped and must hold no quotes or backslashes.
std::string notify_text(uint32_t date, uint32_t time, const std::string& title)
{
    return "{\"date\":\"" + std::to_string(date) + "\",\"time\":\"" + std::to_string(time) +
           "\",\"notify\":{\"title\":\"" + title + "\"}}";
}

// Each entry is dereferenced, so a list with a null placeholder must lose it before it comes here.
std::vector<std::string> titles(const notify_list& list)
{
    std::vector<std::string> out;
    for (const auto& n : list)
        out.push_back(n->title);
    return out;
}

// The code is dropped, so a module without a store shows up as an empty result.
std::vector<std::string> stored_titles(const n_module& m)
{
    notify_list list;
    m.get_notify_list(list);
    return titles(list);
}

using texts = std::vector<std::string>;

TEST(NotifyParse, ReadsEveryFieldOfABroadcast)
{
    recording_module m;
    // The "extra" array is no known field and must be ignored without spoiling the record. The
    // fields duration, encry and url are left out to check their defaults.
    const std::string text =
        "{\"date\":\"20240105\",\"time\":\"093000\",\"type\":\"A\",\"show\":\"1\",\"keyword\":\"k\","
        "\"writer\":\"w\",\"source\":\"s\",\"extra\":[1,2],"
        "\"notify\":{\"title\":\"T\",\"content\":\"C\"}}";
    EXPECT_EQ(m.recv_new_notify(text), 0);
    notify_list list;
    ASSERT_EQ(m.get_notify_list(list), 0);
    ASSERT_EQ(list.size(), 1u);
    const notify_data& n = *list[0];
    EXPECT_EQ(n.date, qen::xdate(20240105u));
    // The leading zero of "093000" is harmless: the text is read as decimal 93000.
    EXPECT_EQ(n.time, qen::xtime(93000u));
    EXPECT_EQ(n.type, "A");
    EXPECT_EQ(n.show, 1u);
    EXPECT_EQ(n.duration, 0u);
    EXPECT_EQ(n.encry, 0u);
    EXPECT_EQ(n.keyword, "k");
    EXPECT_EQ(n.writer, "w");
    EXPECT_EQ(n.source, "s");
    EXPECT_EQ(n.title, "T");
    EXPECT_EQ(n.content, "C");
    EXPECT_EQ(n.url, "");
    // The record also keeps the received text unchanged, including the parts that were not parsed
    // into fields.
    EXPECT_EQ(n.json_text, text);
    EXPECT_EQ(m.kinds, (std::vector<uint32_t>{3001}));
}

TEST(NotifyParse, NumbersAreDecimalsWithinTheirWidth)
{
    // One raw JSON value is fed to a 32-bit and to a 16-bit field, so each row shows both limits.
    struct row {
        const char* json_value;
        uint32_t show;
        uint16_t encry;
    };
    // A number too large for its field becomes 0 and is not truncated: 4294967295 cut to 16 bits
    // would give 65535, yet encry must be 0. Spaces around quoted digits are accepted, while
    // signs, fractions and words give 0.
    const row rows[] = {
        {"2", 2, 2},           {"\"2\"", 2, 2},         {"\" 2 \"", 2, 2},       {"\"two\"", 0, 0},
        {"2.0", 0, 0},         {"-1", 0, 0},            {"\"\"", 0, 0},          {"65535", 65535, 65535},
        {"65536", 65536, 0},   {"4294967295", 4294967295u, 0}, {"4294967296", 0, 0}, {"{}", 0, 0},
    };
    for (const row& r : rows) {
        n_module m;
        const std::string v = r.json_value;
        m.recv_new_notify("{\"show\":" + v + ",\"encry\":" + v + ",\"notify\":{}}");
        notify_list list;
        m.get_notify_list(list);
        ASSERT_EQ(list.size(), 1u) << v;
        EXPECT_EQ(list[0]->show, r.show) << v;
        EXPECT_EQ(list[0]->encry, r.encry) << v;
    }
}

TEST(NotifyParse, DatesAndTimesWithAnythingAfterTheNumberAreZero)
{
    n_module m;
    // Parsing must not stop at the first odd character and keep what it has, which would give 2024
    // and 9. The record is still stored, with an empty date and a zero time.
    m.recv_new_notify("{\"date\":\"2024-01-05\",\"time\":\"09:30\",\"notify\":{}}");
    notify_list list;
    m.get_notify_list(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0]->date.isempty());
    EXPECT_EQ(list[0]->time.get_time(), 0u);
}

// The servers send GBK; its bytes must reach the record unchanged.
TEST(NotifyParse, EightBitTextKeepsItsBytes)
{
    n_module m;
    const std::string gbk_title = "\xd7\xd4\xd1\xa1\xb9\xc9 \\u0041";  // GBK letters, then an escaped 'A'
    // The doubled backslash puts a JSON escape into the text. Only that escape is decoded, to "A";
    // the bytes above 0x7F pass through as they are.
    m.recv_new_notify("{\"type\":\"\xb9\xab\xb8\xe6\",\"notify\":{\"title\":\"" + gbk_title + "\"}}");
    notify_list list;
    m.get_notify_list(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->title, "\xd7\xd4\xd1\xa1\xb9\xc9 A");
    EXPECT_EQ(list[0]->type, "\xb9\xab\xb8\xe6");
}

TEST(NotifyParse, BadTextsAreRefusedWithoutAnEvent)
{
    // Valid JSON is not enough: the root must be an object with a "notify" member, and nothing may
    // follow it.
    const texts bad{"", "not json", "{}", "{\"notify\":", "[1,2]", "{\"title\":\"T\"}", "{\"notify\":{}} tail"};
    for (const std::string& text : bad) {
        recording_module m;
        // The code is 0 for refused texts too, so only the count and the events reveal the
        // refusal.
        EXPECT_EQ(m.recv_new_notify(text), 0) << text;
        EXPECT_EQ(m.get_notify_count(), 0) << text;
        EXPECT_TRUE(m.kinds.empty()) << text;
    }
}

TEST(NotifyOrder, ABroadcastIsStoredOnlyWhenNewerThanTheNewest)
{
    recording_module m;
    // The date is compared before the time: 235959 on the day before is refused although its time
    // is larger, and an equal date and time is refused as well. A refused broadcast raises no
    // event, hence two events for four texts.
    m.recv_new_notify(notify_text(20240105, 93000, "first"));
    m.recv_new_notify(notify_text(20240105, 93000, "same time"));
    m.recv_new_notify(notify_text(20240104, 235959, "older day"));
    m.recv_new_notify(notify_text(20240105, 93001, "a second later"));
    EXPECT_EQ(stored_titles(m), (texts{"first", "a second later"}));
    EXPECT_EQ(m.kinds, (std::vector<uint32_t>{3001, 3001}));
}

TEST(NotifyOrder, AListIsStoredWholeWhateverOrderItCameIn)
{
    struct row {
        const char* what;
        texts list;
        texts stored;
    };
    const std::string t1 = notify_text(20240101, 80000, "t1");
    const std::string t2 = notify_text(20240102, 80000, "t2");
    const std::string t3 = notify_text(20240103, 80000, "t3");
    // The newest-first row would keep only t3 if the rule for single broadcasts applied here.
    // Instead the list is sorted, repeats collapse into one record and unreadable texts are
    // skipped.
    const row rows[] = {
        {"oldest first", {t1, t2, t3}, {"t1", "t2", "t3"}},
        {"newest first", {t3, t2, t1}, {"t1", "t2", "t3"}},
        {"repeats and bad texts", {t2, "bad", t1, t2, "{}", t3}, {"t1", "t2", "t3"}},
        {"empty", {}, {}},
    };
    for (const row& r : rows) {
        recording_module m;
        // This earlier record must vanish in each case, even for the empty list, because a
        // received list replaces the store. Its own event is cleared next so that only the list's
        // event is counted.
        m.recv_new_notify(notify_text(20230101, 80000, "replaced"));
        m.kinds.clear();
        EXPECT_EQ(m.recv_notify_list_recovery(r.list), 0) << r.what;
        EXPECT_EQ(stored_titles(m), r.stored) << r.what;
        EXPECT_EQ(m.kinds, (std::vector<uint32_t>{3002})) << r.what;
    }
}

TEST(NotifyPackets, BroadcastsRequestsAndListsGoThroughThePackets)
{
    recording_module m;
    notify_list_request_pkt3 request;
    // The module sets the range itself, so the 7 must be overwritten with 0.
    request.first = 7;
    EXPECT_EQ(m.request_notify_list(request), 0);
    EXPECT_EQ(request.first, 0u);
    EXPECT_EQ(request.count, 10000u);

    notify_list_response_pkt3 list;
    // The texts are out of order to show that the packet overload sorts as the plain one does. The
    // broadcast that follows is accepted because it is newer than "b", the newest of the list.
    list.texts = {notify_text(20240102, 0, "b"), notify_text(20240101, 0, "a")};
    EXPECT_EQ(m.recv_notify_list_recovery(list), 0);
    notify_broadcast_pkt3 broadcast;
    broadcast.text = notify_text(20240103, 0, "c");
    EXPECT_EQ(m.recv_new_notify(broadcast), 0);
    EXPECT_EQ(stored_titles(m), (texts{"a", "b", "c"}));
    EXPECT_EQ(m.kinds, (std::vector<uint32_t>{3002, 3001}));
}

TEST(NotifyQuery, WindowsStartWhereTheCallerLeftOff)
{
    n_module m;
    texts list;
    // Each title equals the record's position in the store, so the expected texts can be read as
    // indexes.
    for (int i = 0; i < 5; ++i)
        list.push_back(notify_text(20240101 + i, 0, std::to_string(i)));
    m.recv_notify_list_recovery(list);

    struct row {
        int start;
        int count;
        texts expected;
    };
    // The rows fit one rule: a window runs to the end and begins at start, or earlier if needed to
    // hold count records. With five records, 3 and 5 begin at 0, while 1 and 1 begin at 1. A count
    // of 0 adds nothing, and a negative start means the beginning.
    const row rows[] = {
        {3, 2, {"3", "4"}},
        {3, 5, {"0", "1", "2", "3", "4"}},
        {1, 1, {"1", "2", "3", "4"}},
        {0, 0, {}},
        {5, 0, {}},
        {-1, 1, {"0", "1", "2", "3", "4"}},
        {INT_MAX, INT_MAX, {"0", "1", "2", "3", "4"}},
    };
    for (const row& r : rows) {
        notify_list window{nullptr};  // appended to
        EXPECT_EQ(m.get_notify_list(window, r.start, r.count), 0);
        ASSERT_FALSE(window.empty());
        // The null placeholder has to go before titles dereferences the entries; the assertion
        // above keeps this erase off an empty list.
        window.erase(window.begin());
        EXPECT_EQ(titles(window), r.expected) << r.start << "," << r.count;
    }
}

TEST(NotifyQuery, FiltersAppendExactMatches)
{
    n_module m;
    m.recv_notify_list_recovery({
        "{\"date\":\"1\",\"type\":\"news\",\"notify\":{\"title\":\"A\"}}",
        "{\"date\":\"2\",\"type\":\"News\",\"notify\":{\"title\":\"B\"}}",
        "{\"date\":\"3\",\"type\":\"news\",\"notify\":{\"title\":\"A\"}}",
    });
    notify_list out;
    // Matching respects letter case, so "News" is left out and two records are found.
    EXPECT_EQ(m.get_notify_list_by_type("news", out), 0);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(m.get_notify_list_by_title("B", out), 0);
    EXPECT_EQ(titles(out), (texts{"A", "A", "B"}));
    EXPECT_EQ(m.get_notify_list_by_title("none", out), 0);  // the caller's list is not empty

    notify_list empty;
    // The 104 depends on the list being empty after the search, so the same kind of miss that gave
    // 0 above gives 104 here.
    EXPECT_EQ(m.get_notify_list_by_title("a", empty), 104);
    EXPECT_EQ(m.get_notify_list_by_type("NEWS", empty), 104);
    EXPECT_EQ(m.get_notify_list_by_date(qen::xdate(1u), empty), 0);
    EXPECT_TRUE(empty.empty());
}

TEST(NotifyQuery, WithoutAStoreEveryListIsNotFound)
{
    n_module m;
    EXPECT_TRUE(m.init());
    // The first pass sees a module that was never filled, the second one that was filled and
    // cleared; both must behave alike. The same date is accepted again in the second pass because
    // clear also forgets the newest record.
    for (int pass = 0; pass < 2; ++pass) {
        notify_list out{nullptr};
        EXPECT_EQ(m.get_notify_count(), 0);
        EXPECT_EQ(m.get_notify_list(out), 104);
        EXPECT_EQ(out.size(), 1u);  // untouched
        EXPECT_EQ(m.get_notify_list(out, 0, 1), 104);
        EXPECT_EQ(m.get_notify_list_by_title("T", out), 104);
        EXPECT_EQ(m.get_notify_list_by_date(qen::xdate(20240101u), out), 104);
        m.recv_new_notify(notify_text(20240101, 0, "T"));
        EXPECT_EQ(m.get_notify_count(), 1);
        notify_list kept;
        m.get_notify_list(kept);
        m.clear();
        ASSERT_EQ(kept.size(), 1u);  // a caller's record outlives the store
        EXPECT_EQ(kept[0]->title, "T");
    }
}

// Readers on other threads see a store in order while broadcasts arrive.
TEST(NotifyConcurrency, ReadersSeeAnOrderedStoreWhileBroadcastsArrive)
{
    n_module m;
    std::atomic<bool> done{false};
    // The readers only count disorder, and the main thread checks the total after joining them.
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            notify_list list;
            // The body runs at least once, even if all broadcasts are in before a reader starts.
            // The list is reused between rounds, which works because this overload replaces its
            // content; appended rounds would look out of order.
            do {
                m.get_notify_list(list);
                for (size_t i = 1; i < list.size(); ++i)
                    if (list[i]->time <= list[i - 1]->time)
                        ++bad;
            } while (!done.load());
        });
    }
    // The date is fixed and the time grows by one, so each broadcast is newer than the last and
    // all 500 must be stored.
    for (uint32_t i = 1; i <= 500; ++i)
        m.recv_new_notify(notify_text(20240101, i, "n"));
    // The flag is set only after the last broadcast, and the joins come before the checks so that
    // no reader is still counting.
    done = true;
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(m.get_notify_count(), 500);
}

}  // namespace
