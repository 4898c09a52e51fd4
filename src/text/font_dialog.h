// The font choice dialog that fontdialog opens: the fonts text can be drawn with in a sorted
// list, a preview line drawn with the entry chosen, and the text font made the entry that
// the player takes.
#pragma once

#include <vector>

#include "engine.h"
#include "platform/dialog.h"
#include "platform/font_list.h"

namespace vela {

// The dialog's controls: the texts and places (dialog units) of resource 111.
platform::DialogTemplate fontDialogTemplate();

// Shows the dialog over `fonts` (the first kMaxListedFonts of them, as the font list holds
// no more): "これで決定" makes the selected entry the text font, "元に戻そう" and the close
// box leave it as it was.
void chooseFontFrom(Engine& engine, const std::vector<platform::InstalledFont>& fonts);

// The same over the installed fonts.
void chooseFont(Engine& engine);

}  // namespace vela
