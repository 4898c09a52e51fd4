/*
 * Builds the start-up settings dialog and carries its choices into the engine's display and
 * processor settings. The template lists the controls; the procedure fills them from the current
 * settings and the DirectX probe, then reads them back when the start button is pressed. Shown or
 * not, the dialog runs through the same two procedure steps, so the version limits apply either
 * way. Filling must come before reading back, since the check marks are the sole carrier of the
 * choice between them.
 */
#include "shell/settings_dialog.h"

#include "messages.h"
#include "platform/dialog_layout.h"

namespace vela {

namespace {

using platform::ControlKind;

// The control ids of resource 106.
constexpr int32_t kStartButton = 1;
constexpr int32_t kQuitButton = 2;
constexpr int32_t kGdiRadio = 1003;
constexpr int32_t kDirectDrawRadio = 1004;
constexpr int32_t kDirect3DRadio = 1005;
constexpr int32_t kDisplayGroup = 1017;
constexpr int32_t kVersionGroup = 1019;
constexpr int32_t kVersionText = 1016;
constexpr int32_t kDirectSoundCheck = 1002;
constexpr int32_t kMmxCheck = 1014;
constexpr int32_t kScreenSizeText = 1009;
constexpr int32_t kColourDepthText = 1010;
constexpr int32_t kScreenModeGroup = 1018;
constexpr int32_t kPictureControl = -1;
constexpr int32_t kSettingsPicture = 135;

// The oldest versions the choices need: DirectX 7 for DirectX at all, 9.0c for Direct3D.
constexpr uint32_t kDirectX7 = 0x40007;
constexpr uint32_t kDirectX9 = 0x40009;
// Compared only when the version equals kDirectX9: revision 0x386 is refused Direct3D, 0x387 is
// allowed it.
constexpr uint32_t kRevision90c = 0x387;
constexpr uint32_t kLowWord = 0xFFFF;

// Holds the engine by reference and changes its settings directly, so the engine must outlive the
// dialog; the probe's answer is copied.
class SettingsProcedure final : public platform::DialogProcedure {
public:
    SettingsProcedure(Engine& engine, const DirectXProbeAnswer& probe) : engine_(engine), probe_(probe) {}

    // Besides filling the controls, this lowers dxFlag and d3dFlag to what the probed version
    // allows, and that stays in force even if the player then quits. The results of find() are
    // used unchecked, so each id looked up here must be in the template, hidden controls included.
    void initialise(platform::Dialog& dialog) override {
        DisplayState& display = engine_.scene.display;
        platform::DisplayMode desktop = engine_.platform.displayModes().desktop();
        dialog.find(kScreenSizeText)->text = formatText(msg(Msg::SettingsScreenSize), desktop.width, desktop.height);
        dialog.find(kColourDepthText)->text = formatText(msg(Msg::SettingsColourDepth), desktop.depth);
        // The low word is the main version number: 0x40009 gives 9.
        dialog.find(kVersionText)->text = formatText(msg(Msg::SettingsDirectXVersion), static_cast<int>(probe_.version & kLowWord),
                                                     probe_.version, probe_.revision);
        // A dxFlag of -1 means DirectX cannot be chosen at all. Version 0 is left out of this
        // test, so a missing probe answer does not rule DirectX out.
        if (probe_.version != 0 && probe_.version < kDirectX7) display.dxFlag = -1;
        if (display.dxFlag != -1) {
            // A version of 0 (no probe library) lands here too: DirectX without Direct3D.
            if (probe_.version < kDirectX9 || (probe_.version == kDirectX9 && probe_.revision < kRevision90c)) {
                display.d3dFlag = 0;
                dialog.find(kDirect3DRadio)->enabled = false;
            }
            // Read after the limit above: a Direct3D wish (dxFlag 1, d3dFlag 1) on version 0x40007
            // has had d3dFlag cleared and lands on DirectDraw.
            int32_t chosen = display.dxFlag == 0 ? kGdiRadio : display.d3dFlag == 0 ? kDirectDrawRadio : kDirect3DRadio;
            platform::checkRadioButton(dialog, chosen);
        } else {
            for (int32_t id : {kGdiRadio, kDirectDrawRadio, kDirect3DRadio, kDirectSoundCheck}) dialog.find(id)->enabled = false;
        }
        dialog.find(kMmxCheck)->checked = engine_.shell.processor.mmxUsable;
    }

    // Quitting returns before anything is stored, and ids other than the two buttons change
    // nothing.
    void command(platform::Dialog& dialog, int32_t id, platform::DialogNotice) override {
        if (id == kQuitButton) return platform::endDialog(dialog, kSettingsQuit);
        if (id != kStartButton) return;
        DisplayState& display = engine_.scene.display;
        // With dxFlag at -1 no radio button was checked; reading them anyway would find GDI
        // unchecked and turn -1 into 1.
        if (display.dxFlag != -1) {
            display.dxFlag = dialog.find(kGdiRadio)->checked ? 0 : 1;
            display.d3dFlag = dialog.find(kDirect3DRadio)->checked ? 1 : 0;
        }
        // The check box is hidden in the template but still carries the value: initialise put
        // mmxUsable there, so an untouched box gives it back unchanged.
        engine_.shell.processor.mmxUsable = dialog.find(kMmxCheck)->checked;
        platform::endDialog(dialog, kSettingsStart);
    }

private:
    Engine& engine_;
    DirectXProbeAnswer probe_;
};

platform::ControlTemplate control(int32_t id, ControlKind kind, std::string text, platform::DialogRect rect,
                                  bool visible = true) {
    return platform::ControlTemplate{.id = id, .kind = kind, .text = std::move(text), .rect = rect, .visible = visible};
}

}  // namespace

// The hidden controls stay in the list because the procedure looks several of them up by id.
platform::DialogTemplate settingsDialogTemplate() {
    platform::DialogTemplate dialog{.caption = msg(Msg::SettingsCaption), .width = 275, .height = 200, .controls = {}};
    auto& controls = dialog.controls;
    controls.push_back(control(kStartButton, ControlKind::DefaultButton, msg(Msg::SettingsStart), {204, 176, 68, 20}));
    controls.push_back(control(kQuitButton, ControlKind::PushButton, msg(Msg::SettingsQuit), {4, 176, 68, 20}));
    controls.push_back(control(kGdiRadio, ControlKind::RadioButton, msg(Msg::SettingsNoDirectX), {172, 116, 96, 16}));
    // Marks the control just added, so this must directly follow the GDI button, the first of the
    // three radio buttons.
    controls.back().startsGroup = true;
    controls.push_back(control(kDirectDrawRadio, ControlKind::RadioButton, msg(Msg::SettingsDirectDraw), {172, 132, 96, 16}));
    controls.push_back(control(kDirect3DRadio, ControlKind::RadioButton, msg(Msg::SettingsDirect3D), {172, 148, 96, 16}));
    controls.push_back(control(kDisplayGroup, ControlKind::GroupBox, msg(Msg::SettingsDisplayGroup), {168, 108, 104, 60}));
    controls.push_back(control(kVersionGroup, ControlKind::GroupBox, msg(Msg::SettingsVersionGroup), {4, 144, 104, 24}));
    controls.push_back(control(kVersionText, ControlKind::Text, "", {8, 152, 96, 12}));
    controls.push_back(control(kPictureControl, ControlKind::Picture, "", {0, 0, 229, 200}));
    controls.back().picture = kSettingsPicture;
    controls.push_back(control(kDirectSoundCheck, ControlKind::CheckBox, msg(Msg::SettingsDirectSound), {184, 76, 84, 16}, false));
    controls.push_back(control(kMmxCheck, ControlKind::CheckBox, msg(Msg::SettingsMmx), {184, 92, 84, 16}, false));
    controls.push_back(control(kScreenSizeText, ControlKind::Text, "", {8, 116, 68, 12}, false));
    controls.push_back(control(kColourDepthText, ControlKind::Text, "", {8, 128, 68, 12}, false));
    controls.push_back(control(kScreenModeGroup, ControlKind::GroupBox, msg(Msg::SettingsScreenModeGroup), {4, 108, 76, 36}, false));
    return dialog;
}

int32_t settingsDialog(Engine& engine, const DirectXProbeAnswer& probe, bool shown) {
    SettingsProcedure procedure(engine, probe);
    platform::DialogTemplate dialogTemplate = settingsDialogTemplate();
    if (shown) return engine.platform.dialogs().runDialog(dialogTemplate, procedure);
    // Without a screen dialog, the template is laid out with default units merely to have controls
    // that hold texts and check marks.
    platform::Dialog dialog = platform::layoutDialog(dialogTemplate, platform::DialogUnits{});
    procedure.initialise(dialog);
    // Pressing start on the freshly filled controls stores the settings as limited: dxFlag 1 and
    // d3dFlag 1 with version 0x40009, revision 0 come out as 1 and 0.
    procedure.command(dialog, kStartButton, platform::DialogNotice::Clicked);
    return kSettingsStart;
}

}  // namespace vela
