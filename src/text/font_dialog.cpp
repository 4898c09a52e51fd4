/*
 * Runs the dialog in which the player picks the text font. chooseFontFrom builds a procedure over
 * a bounded copy of the font list and runs it with the template; the control ids tie the two
 * together. The procedure fills and sorts the list once, then answers each command: a list entry
 * changes only the preview, and the engine's face is written when the take button ends the dialog.
 */
#include "text/font_dialog.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "messages.h"
#include "platform/dialog_list_box.h"
#include "shell/box_showing.h"
#include "text/font_choice.h"

namespace vela {

namespace {

using platform::ControlKind;

constexpr int32_t kTakeButton = 1;
constexpr int32_t kRevertButton = 2;
constexpr int32_t kFontList = 1009;
constexpr int32_t kPreviewText = 1011;
// The preview font: a single-byte character 8 pixels wide in a 16-pixel cell.
constexpr int32_t kPreviewWidth = 8, kPreviewHeight = 16;

// The sorted list box's order: the bytes, ASCII letters without regard to case.
bool listedBefore(const std::string& a, const std::string& b) {
    // Names that differ only in case, such as "Arial" and "arial", compare equal, so the stable
    // sort keeps them in font list order. The casts matter because tolower is undefined for
    // negative char values, which bytes above 0x7F can be.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

class FontDialogProcedure final : public platform::DialogProcedure {
public:
    FontDialogProcedure(Engine& engine, const std::vector<platform::InstalledFont>& fonts) : engine_(engine), fonts_(fonts) {}

    void initialise(platform::Dialog& dialog) override {
        platform::Control& list = *dialog.find(kFontList);
        for (const platform::InstalledFont& font : fonts_) list.items.push_back(font.name);
        std::stable_sort(list.items.begin(), list.items.end(), listedBefore);
        // Searched after the sort, so the index is the entry's final place. The match is byte for
        // byte, unlike the order; a face that is unset or not listed selects nothing here but
        // still gets a preview.
        auto same = std::find(list.items.begin(), list.items.end(), engine_.text.fontFace);
        if (same != list.items.end()) {
            list.selected = static_cast<int32_t>(same - list.items.begin());
            platform::showSelection(list, dialog.itemHeight);
        }
        preview(dialog, engine_.text.fontFace);
    }

    void command(platform::Dialog& dialog, int32_t id, platform::DialogNotice) override {
        const platform::Control& list = *dialog.find(kFontList);
        // A negative index means that no entry is selected.
        const std::string* selected =
            list.selected >= 0 ? &list.items[static_cast<size_t>(list.selected)] : nullptr;
        switch (id) {
            case kFontList:
                if (selected) preview(dialog, *selected);
                return;
            case kTakeButton:
                // Without a selection the button still closes the dialog and the face stays as it
                // was.
                if (selected) setFontFace(engine_, *selected);
                return platform::endDialog(dialog, kTakeButton);
            case kRevertButton: return platform::endDialog(dialog, kRevertButton);
            default: return;
        }
    }

private:
    // The preview font made from a face name: a name not listed takes a font of the Mincho
    // style, as a fixed-pitch Roman font asked for by a name the system lacks does.
    void preview(platform::Dialog& dialog, const std::string& face) {
        std::optional<platform::InstalledFont> font = fontForFace(fonts_, face, FaceStyle::Mincho);
        platform::Control& text = *dialog.find(kPreviewText);
        // Empty only when the list holds no fonts, since fontForFace otherwise falls back to some
        // entry.
        if (font) {
            text.font = platform::ControlFont{*font, kPreviewWidth, kPreviewHeight};
        } else {
            text.font.reset();
        }
    }

    Engine& engine_;
    // Held by reference, so the list must outlive the procedure.
    const std::vector<platform::InstalledFont>& fonts_;
};

}  // namespace

// The procedure dereferences its lookups of kFontList and kPreviewText, so both controls must stay
// in the template.
platform::DialogTemplate fontDialogTemplate() {
    using platform::ControlTemplate;
    return platform::DialogTemplate{
        .caption = msg(Msg::FontChoiceCaption),
        .width = 186,
        .height = 171,
        .controls = {
            ControlTemplate{.id = kTakeButton, .kind = ControlKind::DefaultButton, .text = msg(Msg::FontChoiceTake),
                            .rect = {132, 132, 52, 16}},
            ControlTemplate{.id = kRevertButton, .kind = ControlKind::PushButton, .text = msg(Msg::FontChoiceRevert),
                            .rect = {132, 152, 52, 16}},
            ControlTemplate{.id = kFontList, .kind = ControlKind::ListBox, .text = {}, .rect = {4, 32, 124, 136}},
            ControlTemplate{.id = kPreviewText, .kind = ControlKind::CentredText, .text = msg(Msg::FontChoicePrompt),
                            .rect = {4, 4, 180, 24}},
        },
    };
}

void chooseFontFrom(Engine& engine, const std::vector<platform::InstalledFont>& fonts) {
    // Declared before the procedure that refers to it, and so destroyed after it. The minimum
    // keeps the end iterator inside a shorter list.
    std::vector<platform::InstalledFont> listed(fonts.begin(),
                                                fonts.begin() + static_cast<ptrdiff_t>(std::min(fonts.size(), platform::kMaxListedFonts)));
    FontDialogProcedure procedure(engine, listed);
    BoxShowing showing(engine);
    engine.platform.dialogs().runDialog(fontDialogTemplate(), procedure);
}

void chooseFont(Engine& engine) { chooseFontFrom(engine, platform::listInstalledFonts()); }

}  // namespace vela
