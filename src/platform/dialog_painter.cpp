/*
 * Paints a whole dialog into a new picture, reading the dialog's state without changing it.
 * paintDialog fills the background, then walks the controls from last to first and hands each
 * visible one to the Painter method for its kind. The methods share one image and draw over what
 * is there, and most text passes through label for its enabled or disabled colours. Focus and the
 * held button are indices into the dialog's controls, matched against the control being drawn.
 * List box parts come from listBoxGeometry, and message box icons are built from circles and bars
 * with a large letter on top.
 */
#include "platform/dialog_painter.h"

#include <algorithm>
#include <cstdlib>

#include "platform/dialog_list_box.h"
#include "platform/resource_pictures.h"

namespace vela::platform {

namespace {

constexpr int32_t kMarkSize = 13;     // the box of a check box, the circle of a radio button
constexpr int32_t kMarkGap = 4;       // between the mark and its text
constexpr int32_t kFocusInset = 4;    // a push button's focus frame inside its edge
constexpr int32_t kIconSize = 32;
constexpr int32_t kIconMarkPixels = 26;
constexpr int32_t kGroupTextIndent = 8;
constexpr uint32_t kIconYellow = 0xF8E010, kIconBlue = 0x2050C8, kIconRed = 0xD02020;

struct Painter {
    const Dialog& dialog;
    DialogText& text;
    FontLibrary& library;
    DialogImage image;

    // Text in the control's colour state: grey with a white shadow when disabled.
    void label(const Control& control, DialogText& font, int32_t x, int32_t y, std::string_view line,
               const DialogRect& clip) {
        if (!control.enabled) {
            // The white copy goes down first, one pixel to the right and below, so that the grey
            // text covers it where they overlap.
            font.draw(image, x + 1, y + 1, line, kHighlightColour, clip);
            font.draw(image, x, y, line, kGreyTextColour, clip);
        } else {
            font.draw(image, x, y, line, kTextColour, clip);
        }
    }

    // Compares addresses, not ids, so the control must be the element inside dialog.controls; a
    // copy would never have the focus. An index of -1 means that no control has it.
    bool hasFocus(const Control& control) const {
        return dialog.focus >= 0 && &dialog.controls[static_cast<size_t>(dialog.focus)] == &control;
    }

    // The push button that Return presses now: the focused one, else the default one.
    bool framedAsDefault(const Control& control) const {
        const Control* focused = dialog.focus >= 0 ? &dialog.controls[static_cast<size_t>(dialog.focus)] : nullptr;
        bool focusOnPushButton = focused && (focused->kind == ControlKind::PushButton || focused->kind == ControlKind::DefaultButton);
        // With the focus on a check box or a list, the default button keeps the heavy frame; once
        // another push button has the focus, the frame moves there.
        return focusOnPushButton ? focused == &control : control.kind == ControlKind::DefaultButton;
    }

    void pushButton(const Control& control) {
        DialogRect r = control.rect;
        bool pressed = dialog.pressed >= 0 && &dialog.controls[static_cast<size_t>(dialog.pressed)] == &control;
        image.fill(r, kFaceColour);
        if (framedAsDefault(control)) {
            image.frame(r, kTextColour);
            // The edge moves in by a pixel so that it does not paint over the black frame. The
            // text below is still centred on the control's full rectangle, so gaining or losing
            // the frame does not shift it.
            r = {r.x + 1, r.y + 1, r.width - 2, r.height - 2};
        }
        if (pressed) {
            image.frame(r, kShadowColour);
        } else {
            image.bevel(r, true);
        }
        // A held button's text moves a pixel right and down, along with the flat frame that
        // replaces the bevel.
        int32_t shift = pressed ? 1 : 0;
        int32_t x = control.rect.x + (control.rect.width - text.width(control.text)) / 2 + shift;
        int32_t y = control.rect.y + (control.rect.height - text.lineHeight()) / 2 + shift;
        label(control, text, x, y, control.text, r);
        if (hasFocus(control)) {
            image.dottedFrame({control.rect.x + kFocusInset, control.rect.y + kFocusInset,
                               control.rect.width - 2 * kFocusInset, control.rect.height - 2 * kFocusInset}, kTextColour);
        }
    }

    void circle(int32_t cx2, int32_t cy2, int32_t radius2, uint32_t colour) {  // centre and radius in half pixels
        for (int32_t y = (cy2 - radius2) / 2; y <= (cy2 + radius2) / 2; ++y) {
            for (int32_t x = (cx2 - radius2) / 2; x <= (cx2 + radius2) / 2; ++x) {
                // A pixel's centre lies at 2 * x + 1 in half pixels, which lets a circle of odd
                // width have its centre in the middle of a pixel. For a 13-pixel mark at x 0 the
                // centre is 13, which is pixel 6; pixel 0 is 12 away and drawn, pixel 13 is 14
                // away and left out.
                int32_t dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
                if (dx * dx + dy * dy <= radius2 * radius2) image.set(x, y, colour);
            }
        }
    }

    void markedButton(const Control& control) {
        const DialogRect& r = control.rect;
        image.fill(r, kFaceColour);
        int32_t markY = r.y + (r.height - kMarkSize) / 2;
        DialogRect mark{r.x, markY, kMarkSize, kMarkSize};
        uint32_t well = control.enabled ? kWindowColour : kFaceColour;
        if (control.kind == ControlKind::CheckBox) {
            image.bevel(mark, false);
            image.fill({mark.x + 2, mark.y + 2, mark.width - 4, mark.height - 4}, well);
            if (control.checked) {
                uint32_t tick = control.enabled ? kTextColour : kGreyTextColour;
                // A tick: three columns down, four up, three pixels thick.
                for (int32_t i = 0; i < 7; ++i) {
                    // The top of the tick runs 4, 5, 6, then 5, 4, 3, 2 pixels below the mark's
                    // top.
                    int32_t y = mark.y + (i < 3 ? 4 + i : 8 - i);
                    for (int32_t k = 0; k < 3; ++k) image.set(mark.x + 3 + i, y + k, tick);
                }
            }
        } else {
            int32_t cx2 = 2 * mark.x + kMarkSize, cy2 = 2 * mark.y + kMarkSize;
            // Largest first: each smaller disc covers the middle of the one before, and the 2 half
            // pixels between their radii leave a ring about one pixel wide.
            circle(cx2, cy2, kMarkSize, kShadowColour);
            circle(cx2, cy2, kMarkSize - 2, kDarkShadowColour);
            circle(cx2, cy2, kMarkSize - 4, well);
            if (control.checked) circle(cx2, cy2, 4, control.enabled ? kTextColour : kGreyTextColour);
        }
        int32_t x = r.x + kMarkSize + kMarkGap;
        int32_t y = r.y + (r.height - text.lineHeight()) / 2;
        label(control, text, x, y, control.text, r);
        if (hasFocus(control)) {
            // The frame stands one pixel clear of the text on each side. Its width is cut so that
            // a long text's frame ends at the control's right edge.
            image.dottedFrame({x - 1, y - 1, std::min(text.width(control.text) + 2, r.x + r.width - x + 1),
                               text.lineHeight() + 2}, kTextColour);
        }
    }

    // Draws just the edge and the text and leaves the inside alone. Controls that come later in
    // the list are already painted by now, so filling the box would wipe out those inside it.
    void groupBox(const Control& control) {
        const DialogRect& r = control.rect;
        // The top edge runs through the middle of the text's line.
        int32_t top = r.y + text.lineHeight() / 2;
        // One pixel is left free on the right and at the bottom, because the highlight frame is
        // drawn shifted by one and must still fit in the control.
        DialogRect edge{r.x, top, r.width - 1, r.height - (top - r.y) - 1};
        image.frame(edge, kShadowColour);
        image.frame({edge.x + 1, edge.y + 1, edge.width, edge.height}, kHighlightColour);
        image.frame({edge.x, edge.y, edge.width - 1, edge.height - 1}, kShadowColour);
        if (control.text.empty()) return;
        int32_t textWidth = text.width(control.text);
        // Clears a gap in the top edge, 2 pixels wider than the text on either side, before the
        // text is drawn into it.
        image.fill({r.x + kGroupTextIndent - 2, r.y, textWidth + 4, text.lineHeight()}, kFaceColour);
        label(control, text, r.x + kGroupTextIndent, r.y, control.text, r);
    }

    void staticText(const Control& control) {
        DialogText own(library, control.font ? std::optional<InstalledFont>(control.font->font) : text.font(),
                       control.font ? control.font->width : 0, control.font ? control.font->height : text.lineHeight());
        // Wrapping, centring and line spacing below all measure with the font chosen here, so a
        // control with its own font is laid out by that font's sizes and not the dialog's.
        DialogText& font = control.font ? own : text;
        image.fill(control.rect, kFaceColour);
        int32_t y = control.rect.y;
        for (const std::string& line : wrapText(font, control.text, control.rect.width)) {
            // Lines that would start below the control are dropped. One that starts inside but
            // reaches past the bottom is still drawn, with the control's rectangle as its clip.
            if (y >= control.rect.y + control.rect.height) break;
            int32_t x = control.rect.x;
            if (control.kind == ControlKind::CentredText) x += (control.rect.width - font.width(line)) / 2;
            label(control, font, x, y, line, control.rect);
            y += font.lineHeight();
        }
    }

    void picture(const Control& control) {
        std::optional<ResourcePicture> bitmap = resourcePicture(control.picture);
        // Without a bitmap of that number nothing is painted, and what lies beneath stays visible.
        if (bitmap) image.stretch(bitmap->argb, bitmap->width, bitmap->height, control.rect);
    }

    void arrow(const DialogRect& r, bool up) {
        image.fill(r, kFaceColour);
        image.bevel(r, true);
        int32_t cx = r.x + r.width / 2, cy = r.y + r.height / 2;
        // Four rows of 1, 3, 5 and 7 pixels, starting from the tip. The up arrow grows downwards
        // from cy - 2 and the down arrow upwards from cy + 1, so both cover the same four rows.
        for (int32_t i = 0; i < 4; ++i) {
            int32_t y = up ? cy - 2 + i : cy + 1 - i;
            image.fill({cx - i, y, 2 * i + 1, 1}, kTextColour);
        }
    }

    void listBox(const Control& control) {
        image.bevel(control.rect, false);
        ListBoxGeometry geometry = listBoxGeometry(control, dialog.itemHeight);
        image.fill(geometry.entries, control.enabled ? kWindowColour : kFaceColour);
        for (int32_t row = 0; row < geometry.rows; ++row) {
            // The entries can run out before the rows do, which ends the loop. A negative sum
            // would become a huge unsigned index and end it as well.
            auto index = static_cast<size_t>(control.topItem + row);
            if (index >= control.items.size()) break;
            DialogRect line{geometry.entries.x, geometry.entries.y + row * dialog.itemHeight, geometry.entries.width,
                            dialog.itemHeight};
            bool selected = static_cast<int32_t>(index) == control.selected;
            if (selected) image.fill(line, kSelectionColour);
            text.draw(image, line.x + 2, line.y, control.items[index], selected ? kSelectedTextColour : kTextColour, line);
            if (selected && hasFocus(control)) image.dottedFrame(line, kSelectedTextColour);
        }
        // An empty list has no selected row to carry the focus frame, so the frame goes where the
        // first entry would be.
        if (control.items.empty() && hasFocus(control)) {
            image.dottedFrame({geometry.entries.x, geometry.entries.y, geometry.entries.width, dialog.itemHeight}, kTextColour);
        }
        if (!geometry.scrollBar) return;
        // The track is filled before the thumb, which lies on top of it.
        image.fill(geometry.track, kLightColour);
        arrow(geometry.upArrow, true);
        arrow(geometry.downArrow, false);
        image.fill(geometry.thumb, kFaceColour);
        image.bevel(geometry.thumb, true);
    }

    void icon(const Control& control) {
        const DialogRect& r = control.rect;
        int32_t cx2 = 2 * r.x + kIconSize, cy2 = 2 * r.y + kIconSize;
        std::string_view mark;
        uint32_t markColour = kHighlightColour;
        switch (control.icon) {
            case DialogIcon::None: return;
            case DialogIcon::Exclamation:
                for (int32_t y = 0; y < kIconSize - 2; ++y) {
                    // The triangle widens by 2 pixels every second row: half is 1 at the top row,
                    // and 16 at row 29, which is the icon's full 32 pixels.
                    int32_t half = (y + 1) / 2 + 1;
                    image.fill({r.x + kIconSize / 2 - half, r.y + 1 + y, 2 * half, 1}, kTextColour);
                    // The yellow lies 2 pixels inside the black on each side. It starts at row 3,
                    // where half is 3 and 2 pixels remain, and stops early enough to leave a black
                    // base.
                    if (y > 2 && y < kIconSize - 4) {
                        image.fill({r.x + kIconSize / 2 - half + 2, r.y + 1 + y, 2 * half - 4, 1}, kIconYellow);
                    }
                }
                mark = "!";
                markColour = kTextColour;
                break;
            case DialogIcon::Question:
                // The coloured disc drawn over the black one has a radius 3 half pixels smaller,
                // which leaves a rim of about a pixel and a half.
                circle(cx2, cy2, kIconSize - 2, kTextColour);
                circle(cx2, cy2, kIconSize - 5, kIconBlue);
                mark = "?";
                break;
            case DialogIcon::Stop:
                circle(cx2, cy2, kIconSize - 2, kTextColour);
                circle(cx2, cy2, kIconSize - 5, kIconRed);
                mark = "X";
                break;
        }
        // The mark uses the dialog's font at its own, larger height. This is reached just for
        // icons that have a mark, as None has returned above.
        DialogText big(library, text.font(), 0, kIconMarkPixels);
        int32_t x = r.x + (kIconSize - big.width(mark)) / 2;
        // Centring gives (32 - 26) / 2 = 3, and the added 2 puts the mark's top 5 pixels below the
        // icon's.
        int32_t y = r.y + (kIconSize - kIconMarkPixels) / 2 + 2;
        big.draw(image, x, y, mark, markColour, r);
    }
};

}  // namespace

DialogImage paintDialog(const Dialog& dialog, DialogText& text, FontLibrary& library) {
    Painter painter{dialog, text, library, DialogImage(dialog.width, dialog.height, kFaceColour)};
    // The first control lies on top, as the original system stacked a dialog's controls.
    for (auto place = dialog.controls.rbegin(); place != dialog.controls.rend(); ++place) {
        const Control& control = *place;
        // Skipped for drawing alone: the control keeps its place in the list, so the focus and
        // pressed indices still point at the right ones.
        if (!control.visible) continue;
        switch (control.kind) {
            case ControlKind::PushButton:
            case ControlKind::DefaultButton: painter.pushButton(control); break;
            case ControlKind::RadioButton:
            case ControlKind::CheckBox: painter.markedButton(control); break;
            case ControlKind::GroupBox: painter.groupBox(control); break;
            case ControlKind::Text:
            case ControlKind::CentredText: painter.staticText(control); break;
            case ControlKind::Picture: painter.picture(control); break;
            case ControlKind::ListBox: painter.listBox(control); break;
            case ControlKind::Icon: painter.icon(control); break;
        }
    }
    // A member is not moved out by a plain return, so without std::move the pixels would be
    // copied.
    return std::move(painter.image);
}

}  // namespace vela::platform
