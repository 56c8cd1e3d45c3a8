// What a trader types into the fields of the program's dialogs, through the window system's
// keyboard: every field takes exactly the keys typed (case, digits, punctuation), the editing
// keys and the clipboard keys work as in any other program, and no key typed into a dialog opens
// the keyboard wizard behind it. The dialogs are opened as a user opens them (keys, clicks on
// buttons and menu items), nested ones included: a modal dialog over another modal dialog is
// where keys went astray.
#include "tests/app/journeys/desktop/desktop_session.h"

namespace {

using namespace desktop;
using namespace std::chrono_literals;

constexpr const char* kWizardCaption = "键盘精灵";

class DialogTyping : public desktop_session {
public:
    // The login window is the first dialog typed into: Enter in its password field logs in, as
    // the default button drawn on its page says, and must not close the program.
    DialogTyping() { log_in_with_enter = true; }

    // The edit keys a user goes through in the field with the keyboard focus, each with what the
    // field then shows: `typed` is what the keys type, `text` what the field shows for it (the
    // formula editor types capitals).
    void edit_as_a_user(const std::string& caption, const std::string& window, unsigned id, const std::string& typed,
                        const std::string& text)
    {
        struct step {
            const char* what;
            std::function<void()> keys;
            std::string shows;
        };
        const std::vector<step> steps = {
            {"emptied with Ctrl+A, Delete", [&] { x.key("ctrl+a"); x.key("Delete"); }, ""},
            {"typed", [&] { x.type(typed); }, text},
            {"BackSpace takes the last character", [&] { x.key("BackSpace"); }, text.substr(0, text.size() - 1)},
            {"typed again at the end", [&] { x.type(typed.substr(typed.size() - 1)); }, text},
            {"Home, Delete takes the first one", [&] { x.key("Home"); x.key("Delete"); }, text.substr(1)},
            {"typed again at the start", [&] { x.type(typed.substr(0, 1)); }, text},
            {"Ctrl+A, Ctrl+C, End, Ctrl+V pastes a copy", [&] { x.key("ctrl+a"); x.key("ctrl+c"); x.key("End"); x.key("ctrl+v"); },
             text + text},
            {"Ctrl+Z undoes the paste", [&] { x.key("ctrl+z"); }, text},
            {"Ctrl+A, Ctrl+X cuts it all", [&] { x.key("ctrl+a"); x.key("ctrl+x"); }, ""},
            {"Ctrl+V puts it back", [&] { x.key("ctrl+v"); }, text},
            {"Ctrl+A and typing replace it", [&] { x.key("ctrl+a"); x.type(typed); }, text},
        };
        for (const step& s : steps) {
            s.keys();
            std::optional<std::string> shown;
            EXPECT_TRUE(wait_until([&] { return (shown = text_of(window, id)) == s.shows; }, 20s))
                << caption << ", field " << id << ", " << s.what << ": shows \"" << shown.value_or("(gone)") << "\", not \""
                << s.shows << "\"";
        }
        EXPECT_EQ(shown_windows_captioned(kWizardCaption), 0u) << "keys typed into " << caption << " opened the keyboard wizard";
        EXPECT_TRUE(shown_window(caption).has_value()) << caption << " stays open while typed into";
    }

    // A field clicked, then edited as a user does.
    void type_into(const window_info& dialog, unsigned id, const std::string& typed, const std::string& shown)
    {
        const std::optional<window_info> field = child(dialog.handle, id);
        ASSERT_TRUE(field.has_value()) << dialog.text << " has field " << id;
        const std::optional<window_info> before = focus();
        x.click(field->center_x(), field->center_y());
        ASSERT_TRUE(wait_until([&] { auto f = focus(); return f && f->handle == field->handle; }, 20s))
            << "a click on field " << id << " of " << dialog.text << " gives it the keyboard; the focus is on "
            << (focus() ? focus()->window_class + " " + std::to_string(focus()->id) : "nothing") << ", the windows shown: "
            << shown_captions() << "; before the click on " << (before ? before->window_class + " " + std::to_string(before->id) : "nothing");
        edit_as_a_user(dialog.text, dialog.handle, id, typed, shown);
    }

};

// What a trader types into every field below, as a block name, a formula line or a price: case,
// digits and the punctuation of formulas.
constexpr const char* kTyped = "my:(Ab)x 105.95;";

// A dialog with edit fields, and how a trader opens it from the main window.
struct dialog_case {
    const char* name;  // for the test's name
    const char* caption;
    std::vector<unsigned> fields;
    std::function<void(DialogTyping&)> open;
    bool capitals = false;  // letters typed there show as capitals

    friend void PrintTo(const dialog_case& c, std::ostream* os) { *os << c.name; }
};

std::string in_capitals(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

class TypingIntoADialog : public DialogTyping, public ::testing::WithParamInterface<dialog_case> {};

TEST_P(TypingIntoADialog, EachFieldTakesWhatIsTypedAndTheWizardStaysShut)
{
    ASSERT_TRUE(start());
    ASSERT_NO_FATAL_FAILURE(GetParam().open(*this));
    const std::optional<window_info> dialog = wait_for_window(GetParam().caption);
    ASSERT_TRUE(dialog.has_value()) << GetParam().caption << " opens";
    const std::string shown = GetParam().capitals ? in_capitals(kTyped) : kTyped;
    for (unsigned id : GetParam().fields) ASSERT_NO_FATAL_FAILURE(type_into(*dialog, id, kTyped, shown));
}

// The quote list's first row right-clicked.
void right_click_first_row(DialogTyping& t)
{
    const std::optional<window_info> main = t.shown_window_of_class("CLASSNAME_QEN_HOXU_VELMOR");
    ASSERT_TRUE(main.has_value());
    const std::optional<window_info> focus = t.focus();
    ASSERT_TRUE(focus.has_value()) << "the quote list has the keyboard";
    t.x.click(focus->x + 150, focus->y + 32, 3);
}

void open_formula_editor(DialogTyping& t)
{
    // Ctrl+F opens the formula manager; 新建 in a group opens the editor over it.
    t.x.key("ctrl+f");
    const std::optional<window_info> manager = t.wait_for_window("公式管理器");
    ASSERT_TRUE(manager.has_value()) << "Ctrl+F opens the formula manager";
    const std::optional<window_info> tree = t.child_of_class(manager->handle, "SysTreeView32");
    ASSERT_TRUE(tree.has_value());
    ASSERT_TRUE(t.click_tree_item(tree->handle, "趋势型"));
    t.press(*manager, 1024);  // 新建
}

void open_new_block(DialogTyping& t)
{
    // The list's menu 添加到自定义板块, then its 新建板块.
    ASSERT_NO_FATAL_FAILURE(right_click_first_row(t));
    ASSERT_TRUE(t.choose_menu_item("添加到自定义板块"));
    const std::optional<window_info> blocks = t.wait_for_window("添加到自定义板块");
    ASSERT_TRUE(blocks.has_value());
    t.press(*blocks, 1024);  // 新建板块
}

void open_alert_prices(DialogTyping& t)
{
    // A stock's K-line (a row clicked, Enter), then the chart's menu 设置预警.
    const std::optional<window_info> list = t.focus();
    ASSERT_TRUE(list.has_value());
    t.x.click(list->x + 150, list->y + 32);
    t.x.key("Return");
    std::optional<window_info> chart;
    ASSERT_TRUE(wait_until([&] { return (chart = t.focus()) && chart->handle != list->handle; }, 60s))
        << "Enter on a row opens the stock's chart";
    t.x.click(chart->center_x(), chart->y + chart->height / 3, 3);
    ASSERT_TRUE(t.choose_menu_item("设置预警"));
}

const dialog_case kDialogs[] = {
    // The editor types its name, description and source in capitals.
    {"FormulaEditor", "指标公式编辑器", {1003, 1004, 1007}, open_formula_editor, true},
    {"NewBlock", "新建自定义板块", {1126, 1127}, open_new_block},
    {"AlertPrices", "修改预警价格条件", {25005, 25012}, open_alert_prices},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, TypingIntoADialog, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<dialog_case>& info) { return std::string(info.param.name); });

}  // namespace
