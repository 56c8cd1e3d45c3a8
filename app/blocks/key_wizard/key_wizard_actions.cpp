#include "app/blocks/key_wizard/key_wizard_actions.h"

#include "app/shell/cmd_ids.h"
#include "base/common/xstr.h"

#include <array>
#include <utility>

namespace {

constexpr unsigned long kOpenList = 4401;
constexpr unsigned long kShowIndex = 4402;
constexpr unsigned long kPeriod = 4419;
constexpr unsigned long kTabs = 5407;

// The list opened by each shortcut key 11 to 20: a page id, or a section whose command id it is.
// Each opens the list its text names in this installation's market numbering (Shenzhen is market
// 1, Shanghai market 2): 11 深证A股 the page 1216, 12 深证B股 section 270, 13 上证A股 the page
// 1215, 14 上证B股 section 524, 15 上证债券 section 518, 16 深证债券 section 264, 17 沪深A股,
// 18 沪深B股, 19 上证基金 section 520, 20 可转债 the page of both exchanges' convertibles.
struct ListTarget {
    bool section;
    int id;
};
constexpr std::array<ListTarget, 10> kListTargets{{
    {false, 1216}, {true, 270}, {false, 1215}, {true, 524}, {true, 518}, {true, 264}, {false, 1204},
    {false, 1205}, {true, 520}, {false, 1235},
}};
// 创业板 (115): the growth board's list.
constexpr int kGrowthBoardPage = 1210;
// The shortcut keys of the wizard commands 60 to 69 (60 and 67 both open key 17).
constexpr std::array<int, 10> kShortcutKeys{17, 11, 12, 13, 14, 15, 16, 17, 18, 19};
// The period commands of the wizard commands 80 to 89 (80 is 87 again; 89 is not 3109).
constexpr std::array<unsigned long, 10> kPeriodCommands{3107, 3101, 3102, 3103, 3104,
                                                        3105, 3106, 3107, 3108, 3110};

// The indexes shown by a wizard command number; 中证500 is the one of market 2.
struct IndexItem {
    int number;
    const char* code;
    unsigned char market;
};
constexpr std::array<IndexItem, 9> kIndexes{{
    {3, "000001", 2}, {4, "399001", 1}, {50, "000016", 2}, {100, "399004", 1}, {105, "399005", 1},
    {106, "399006", 1}, {180, "000010", 2}, {300, "000300", 2}, {500, "000905", 2},
}};

std::wstring joined(const std::string& first, const std::string& second) {
    if (first.empty() && second.empty()) return {};
    return std::wstring(XStr::ASC2UNC(first + "  " + second).GetString());
}

}  // namespace

void KeyWizardActions::Run(const CHotKeyData& item) const {
    switch (item.GetType()) {
        case 1: RunFunctionItem(static_cast<const CHotKeyCommand&>(item).number); break;
        case 3: m_sender.PostTAFormula(static_cast<const CHotKeyFormula&>(item).name, -1); break;
        case 4: {
            const auto& period = static_cast<const CHotKeyUserCycle&>(item);
            Post(static_cast<unsigned long>(GetUserCycleCmdId({period.number, period.name})));
            break;
        }
        case 5:
            Post(kOpenList);
            Post(static_cast<unsigned long>(static_cast<const CHotKeyPage&>(item).number));
            break;
        default: break;
    }
}

void KeyWizardActions::RunFunctionItem(int number) const {
    for (const IndexItem& index : kIndexes)
        if (index.number == number) return ShowIndex(index.code, index.market);
    if (number >= 11 && number <= 20) return ListShortcut(number);
    if (number >= 60 && number <= 69) {
        ListShortcut(kShortcutKeys[static_cast<size_t>(number - 60)]);
        return Post(static_cast<unsigned long>(number + 3100));
    }
    if (number >= 80 && number <= 89) return PeriodShortcut(number);
    if (number >= 91 && number <= 99) {
        Post(kTabs);
        return Post(static_cast<unsigned long>(6350 + number - 91));
    }
    switch (number) {
        case 1: return Post(4407);
        case 2: return Post(4408);
        case 5: return Post(5408);
        case 6: return Post(4409);
        case 115:
            Post(kOpenList);
            return Post(kGrowthBoardPage);
        case 910:
            Post(kTabs);
            return Post(6359);
        default: return;
    }
}

void KeyWizardActions::ListShortcut(int key) const {
    Post(kOpenList);
    const ListTarget& target = kListTargets[static_cast<size_t>(key - 11)];
    Post(static_cast<unsigned long>(target.section ? GetSectionCmdId(target.id) : target.id));
}

void KeyWizardActions::PeriodShortcut(int number) const {
    Post(kPeriod);
    Post(kPeriodCommands[static_cast<size_t>(number - 80)]);
}

void KeyWizardActions::ShowIndex(const char* code, unsigned char market) const {
    Post(kShowIndex);
    m_showSymbol(symbol_info{market, code}, 0);
}

std::wstring KeyWizardRowText(const CHotKeyData& item) {
    switch (item.GetType()) {
        case 1: {
            const auto& command = static_cast<const CHotKeyCommand&>(item);
            return joined(command.caption, command.key_text);
        }
        case 2: {
            const auto& symbol = static_cast<const CHotKeySymbol&>(item);
            return joined(symbol.symbol.code, symbol.display_name);
        }
        case 3: {
            const auto& formula = static_cast<const CHotKeyFormula&>(item);
            return joined(formula.name, formula.description);
        }
        case 4: {
            const auto& period = static_cast<const CHotKeyUserCycle&>(item);
            return joined(period.name, period.hot_key);
        }
        case 5: {
            const auto& page = static_cast<const CHotKeyPage&>(item);
            return joined(page.second_text, page.first_text);
        }
        default: return {};
    }
}
