/*
 * Stands in for the phone activity around the game: calls from the game arrive through closures
 * registered on NativeBridge, and most of them end as an entry in _overlays. That vector is a
 * stack whose last entry is the topmost, so drawing walks it forwards and presses walk it
 * backwards. update() drives everything timed: the two delayed callbacks into the game, the ageing
 * of videos and toasts, and the parent gate's hold. Drawing and hit testing both take their
 * rectangles from layout() and the banner helpers, so what is seen and what can be pressed stay
 * together.
 */
#include "desktop/DesktopHost.h"

#include <algorithm>
#include <cmath>

#include "desktop/PixelFont.h"
#include "desktop/Platform.h"
#include "engine/core/Log.h"
#include "engine/native/NativeBridge.h"
#include "runner/HostMethods.h"

namespace desktop {
namespace {

using engine::NativeBridge;

constexpr SDL_Color kWhite{255, 255, 255, 255}, kInk{40, 40, 60, 255}, kAdYellow{255, 214, 64, 255};

// SDL counts the left and top edges as inside and the right and bottom edges as outside, so two
// touching rectangles never both claim a pixel.
bool inside(const SDL_Rect& r, int x, int y) {
    SDL_Point p{x, y};
    return SDL_PointInRect(&p, &r);
}

void fill(SDL_Renderer* r, const SDL_Rect& rect, SDL_Color c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(r, &rect);
}

}  // namespace

// The picture folder is worked out once here; a later change to the environment has no effect on
// it. With ads off, _rewardReadyAt keeps its -1, so update() never announces a video.
DesktopHost::DesktopHost(Options options, std::function<void()> quit)
    : _options(options), _quit(std::move(quit)), _pictures(picturesFolder()) {
    registerMethods();
    if (_options.ads) _rewardReadyAt = _options.rewardReadyAfter;
}

// The registered closures capture this, so they have to leave the bridge before the object goes
// away.
DesktopHost::~DesktopHost() {
    for (const auto& m : runner::kHostMethods) {
        NativeBridge::getInstance().unregisterStaticMethod(runner::kActivityClass, m.name, m.signature);
    }
}

void DesktopHost::registerMethods() {
    NativeBridge& bridge = NativeBridge::getInstance();
    const char* activity = runner::kActivityClass;
    bridge.registerVoidMethod(activity, "showAdmobJNI", [this] {
        if (!_options.ads) {
            engine::log("host", "banner requested (ads are off)");
            return;
        }
        // The callback is timed from the moment the banner appears; asking again while it is
        // visible does not restart the wait.
        if (!_bannerVisible) _bannerCallbackAt = _time + _options.bannerCallbackAfter;
        _bannerVisible = true;
        engine::log("host", "banner shown");
    });
    bridge.registerVoidMethod(activity, "hideAdmobJNI", [this] {
        if (_bannerVisible) engine::log("host", "banner hidden");
        _bannerVisible = false;
        // Hiding the banner before the delay has run out also cancels the callback, so the game is
        // not told of a banner that has already gone.
        _bannerCallbackAt = -1;
    });
    // Both networks share this closure and differ only in the name that is logged and shown. It is
    // copied into the two registrations below, so it may outlive this function.
    auto interstitial = [this](const char* network) {
        if (!_options.ads) {
            engine::log("host", "interstitial %s requested (ads are off)", network);
            return;
        }
        engine::log("host", "interstitial %s shown", network);
        push({Kind::Interstitial, "ADVERTISEMENT", {network, "TAP X TO CLOSE"}});
    };
    bridge.registerVoidMethod(activity, "showChartBoostJNI", [interstitial] { interstitial("CHARTBOOST"); });
    bridge.registerVoidMethod(activity, "showAdmobInterstitialAdJNI",
                              [interstitial] { interstitial("ADMOB"); });
    bridge.registerVoidMethod(activity, "showCBRewardJNI", [this] {
        if (!_options.ads || !_rewardReady) {
            engine::log("host", "reward video requested but none is ready");
            return;
        }
        // Cleared before the video is pushed, so a second request during playback is refused by
        // the test above instead of stacking another video.
        _rewardReady = false;
        engine::log("host", "reward video playing");
        push({Kind::RewardVideo, "REWARD VIDEO", {"THANK YOU FOR WATCHING"}});
    });
    bridge.registerVoidMethod(activity, "showMessage", [this] {
        engine::log("host", "leave dialog shown");
        push({Kind::LeaveDialog, "LEAVE THE GAME?", {}});
    });
    bridge.registerStringMethod(activity, "getSDPictures", [this] {
        // The path chosen here is remembered, because the save, share and e-mail calls carry no
        // path of their own and all refer to this one. It is empty when no folder could be made.
        _lastPicture = newPicturePath(_pictures);
        if (_lastPicture.empty()) engine::log("host", "no picture folder (%s)", _pictures.c_str());
        return _lastPicture.string();
    });
    bridge.registerVoidMethod(activity, "savePrintScreen", [this] {
        engine::log("host", "photo kept: %s", _lastPicture.c_str());
        toast("Photo saved", whereThePhotoIs());
    });
    bridge.registerVoidMethod(activity, "sharePrintScreen", [this] {
        engine::log("host", "photo to share: %s", _lastPicture.c_str());
        toast("Photo saved", whereThePhotoIs());
    });
    bridge.registerVoidMethod(activity, "sendEmailPrintScreen", [this] {
        engine::log("host", "e-mail asked for %s", _lastPicture.c_str());
        // Only the request happens now; sendEmail() runs later from update(), once the button has
        // been held long enough.
        parentGate([this] { sendEmail(); });
    });
}

void DesktopHost::sendEmail() {
    // The lookup is just a test, made so that a missing program gives a clear message;
    // spawnProgram() searches $PATH again itself.
    if (!findInPath("xdg-email")) {
        engine::log("host", "no mail program (xdg-email); the photo is at %s", _lastPicture.c_str());
        toast("No mail program", whereThePhotoIs());
        return;
    }
    pid_t pid = spawnProgram(
        {"xdg-email", "--subject", "A photo from Amber Trail", "--attach", _lastPicture.string()});
    // A positive pid means the helper was started, not that a mail was sent. Its exit is collected
    // by reapPrograms() in update().
    if (pid > 0)
        engine::log("host", "mail program started for %s", _lastPicture.c_str());
    else
        toast("No mail program", whereThePhotoIs());
}

// "In Pictures/Amber Trail as amber-trail-….png": the folder as a parent sees it in the file
// manager (its last two names), not the full path.
std::string DesktopHost::whereThePhotoIs() const {
    if (_lastPicture.empty()) return "No picture folder could be made";
    const std::filesystem::path folder = _lastPicture.parent_path();
    std::string shown = folder.filename().string();
    // A folder directly under the root has a parent without a name; then only the folder's own
    // name is shown.
    if (folder.has_parent_path() && !folder.parent_path().filename().empty())
        shown = folder.parent_path().filename().string() + "/" + shown;
    return "In " + shown + " as " + _lastPicture.filename().string();
}

void DesktopHost::push(Overlay overlay) {
    // One toast at a time: a new message replaces the old one.
    if (overlay.kind == Kind::Toast) {
        std::erase_if(_overlays, [](const Overlay& o) { return o.kind == Kind::Toast; });
    }
    // The end of the vector is the top: the newest overlay is drawn last and is offered presses
    // first.
    _overlays.push_back(std::move(overlay));
}

void DesktopHost::toast(const std::string& title, const std::string& text) {
    push({Kind::Toast, title, {text}});
}

// The closure travels inside the overlay. It runs when update() sees the hold completed and is
// dropped unused if the gate is closed first.
void DesktopHost::parentGate(std::function<void()> onPass) {
    Overlay gate{Kind::ParentGate, "ASK A GROWN-UP", {"HOLD THE BUTTON", "FOR TWO SECONDS"}};
    gate.onPass = std::move(onPass);
    push(std::move(gate));
    engine::log("host", "parent gate shown");
}

// The way out for every overlay except a passed gate. The kind is copied first because the erase
// destroys the overlay, and any reference a caller holds into _overlays is invalid afterwards.
void DesktopHost::closeAt(size_t index) {
    if (index >= _overlays.size()) return;
    Kind kind = _overlays[index].kind;
    _overlays.erase(_overlays.begin() + long(index));
    // Reached both when the video runs out and when it is closed early, so the next one is
    // scheduled in either case.
    if (kind == Kind::RewardVideo) endRewardVideo();
    if (kind != Kind::Toast) engine::log("host", "overlay closed");
}

void DesktopHost::endRewardVideo() {
    reportReward(false, 0);
    // Counted from the closing, not from the start of the video: closed at host time 20.0 with the
    // default 3.0, the next one is announced by the first update() at or after 23.0.
    _rewardReadyAt = _time + _options.rewardReadyAfter;
}

void DesktopHost::reportReward(bool ready, int count) {
    // Stored before the call into the game, so a video requested in answer to the callback is
    // judged by the new state.
    _rewardReady = ready;
    engine::log("host", "reward video %s", ready ? "ready" : "not ready");
    NativeBridge::getInstance().callNativeMethod(runner::kActivityClass, runner::kRewardCallback,
                                                 {ready, count});
}

// Negative times mean that nothing is scheduled. Each timer is set back to -1 before its callback,
// which makes it fire once and leaves it free to be set again.
void DesktopHost::update(double dt) {
    _time += dt;
    reapPrograms();
    if (_rewardReadyAt >= 0 && _time >= _rewardReadyAt) {
        _rewardReadyAt = -1;
        reportReward(true, 1);
    }
    if (_bannerCallbackAt >= 0 && _time >= _bannerCallbackAt) {
        _bannerCallbackAt = -1;
        NativeBridge::getInstance().callNativeMethod(runner::kBannerClass, runner::kBannerCallback);
    }
    for (size_t i = 0; i < _overlays.size(); ++i) {
        Overlay& o = _overlays[i];
        o.age += dt;
        if ((o.kind == Kind::RewardVideo && o.age >= _options.rewardVideoSeconds) ||
            (o.kind == Kind::Toast && o.age >= _options.toastSeconds)) {
            closeAt(i);
            // Erasing shifts the later entries and leaves o dangling, so the loop ends here; at
            // most one overlay is removed per update.
            return;
        }
        if (o.kind == Kind::ParentGate && o.holding) {
            o.held += dt;
            if (o.held >= _options.parentGateSeconds) {
                // The closure is moved out before the erase would destroy it, and called only
                // after the erase because it may change _overlays itself, as sendEmail() does when
                // it shows a toast.
                auto onPass = std::move(o.onPass);
                _overlays.erase(_overlays.begin() + long(i));
                engine::log("host", "parent gate passed");
                if (onPass) onPass();
                return;
            }
        }
    }
}

bool DesktopHost::isModal() const {
    return std::any_of(_overlays.begin(), _overlays.end(),
                       [](const Overlay& o) { return o.kind != Kind::Toast; });
}

// Takes the newest overlay of whatever kind, toasts included. Going through closeAt() keeps the
// reward timer right, and on the leave dialog it acts like NO, since no gate is opened.
bool DesktopHost::backKey() {
    if (_overlays.empty()) return false;
    closeAt(_overlays.size() - 1);
    return true;
}

bool DesktopHost::pointerDown(int x, int y) {
    // The topmost modal overlay takes everything; a toast only what lands on it.
    for (size_t i = _overlays.size(); i-- > 0;) {
        Overlay& o = _overlays[i];
        Layout l = layout(o);
        switch (o.kind) {
            case Kind::Toast:
                // This continue belongs to the for loop: a press beside the toast goes on to the
                // overlay below. The break statements leave only the switch and reach return true,
                // so a modal overlay swallows presses that miss its buttons too.
                if (!inside(l.panel, x, y)) continue;
                closeAt(i);
                break;
            case Kind::Interstitial:
            case Kind::RewardVideo:
                if (inside(l.close, x, y)) closeAt(i);
                break;
            case Kind::LeaveDialog:
                if (inside(l.no, x, y)) {
                    engine::log("host", "leave dialog: no");
                    closeAt(i);
                } else if (inside(l.yes, x, y)) {
                    engine::log("host", "leave dialog: yes");
                    // The dialog goes before the gate is pushed, so closing the gate returns to
                    // the game and not to the question. From here on o no longer refers to the
                    // dialog.
                    closeAt(i);
                    parentGate([this] {
                        engine::log("host", "leaving the game");
                        if (_quit) _quit();
                    });
                }
                break;
            case Kind::ParentGate:
                if (inside(l.close, x, y)) {
                    closeAt(i);
                } else if (inside(l.hold, x, y)) {
                    // This only starts the hold; update() adds up the time, and sliding off or
                    // letting go resets it.
                    o.holding = true;
                    o.held = 0;
                }
                break;
        }
        return true;
    }
    // Reached only when no overlay took the press, so an open modal overlay also shields the
    // banner.
    if (_bannerVisible && inside(bannerRect(), x, y)) {
        if (inside(bannerClose(), x, y)) {
            _bannerVisible = false;
            engine::log("host", "banner closed");
        } else {
            engine::log("host", "banner clicked");
        }
        return true;
    }
    return false;
}

void DesktopHost::pointerMove(int x, int y) {
    if (_overlays.empty() || _overlays.back().kind != Kind::ParentGate) return;
    Overlay& gate = _overlays.back();
    // Leaving the button loses the time gathered so far. Sliding back does not resume it, because
    // only a new press sets holding.
    if (gate.holding && !inside(layout(gate).hold, x, y)) gate.holding = false, gate.held = 0;
}

// The position is ignored on purpose of the rule that any release ends a hold, wherever the
// pointer is.
void DesktopHost::pointerUp(int, int) {
    for (Overlay& o : _overlays) {
        if (o.kind == Kind::ParentGate) o.holding = false, o.held = 0;
    }
}

// --- Drawing -------------------------------------------------------------------------------

std::vector<std::string> DesktopHost::wrappedLines(const Overlay& o) const {
    // The width is that of the dialog panels, 8/10 of the viewport. At 540 x 960, 432 pixels
    // divided by 6 * 3 per character gives 24 columns; very narrow windows still get 8.
    int columns = std::max(8, (_viewport.w * 8 / 10) / (PixelFont::kAdvance * unit(3)));
    std::vector<std::string> out;
    for (const std::string& line : o.lines) {
        for (std::string& part : PixelFont::wrap(line, size_t(columns))) out.push_back(std::move(part));
    }
    return out;
}

// Sizes are written for a viewport 960 pixels high and scaled by its height: unit(3) is 3 at 960
// and 2 at 480 (1.5 rounded up). The minimum of 1 keeps text and boxes from vanishing.
int DesktopHost::unit(int n) const {
    return std::max(1, int(std::lround(n * _viewport.h / 960.0)));
}

SDL_Rect DesktopHost::bannerRect() const {
    // As tall as the menu moves down when the game hears of the banner (120 of 1024).
    return {_viewport.x, _viewport.y, _viewport.w, std::max(1, _viewport.h * 120 / 1024)};
}

SDL_Rect DesktopHost::bannerClose() const {
    SDL_Rect b = bannerRect();
    int s = b.h * 6 / 10;
    // The gap to the right edge equals the gap above and below. For a banner 540 x 112 the button
    // is 67 wide with a gap of 22, so it starts at x = 451.
    return {b.x + b.w - s - (b.h - s) / 2, b.y + (b.h - s) / 2, s, s};
}

// Fills in the buttons for every kind, even those the kind does not use; drawOverlay() and
// pointerDown() pick the ones that apply. Nothing is cached, so a resized window takes effect at
// once.
DesktopHost::Layout DesktopHost::layout(const Overlay& o) const {
    Layout l;
    const SDL_Rect& v = _viewport;
    int u30 = unit(30), u56 = unit(56);
    switch (o.kind) {
        case Kind::Interstitial:
        case Kind::RewardVideo:
            l.panel = {v.x + u30, v.y + u30, v.w - 2 * u30, v.h - 2 * u30};
            break;
        case Kind::LeaveDialog:
        case Kind::ParentGate:
            l.panel = {v.x + v.w / 10, v.y + v.h * 3 / 10, v.w * 8 / 10, v.h * 4 / 10};
            break;
        // The height follows the wrapped text, with one extra row for the title: a single line at
        // scale 1 gives 44 + 2 * 28 = 100 pixels.
        case Kind::Toast: {
            // In the upper third: the photo screen's buttons are at the bottom and the top corner.
            int h = unit(44) + int(wrappedLines(o).size() + 1) * unit(28);
            l.panel = {v.x + v.w / 20, v.y + v.h / 5, v.w * 9 / 10, h};
            break;
        }
    }
    const SDL_Rect& p = l.panel;
    l.close = {p.x + p.w - u56 - unit(10), p.y + unit(10), u56, u56};
    l.badge = {p.x + unit(10), p.y + unit(10), unit(64), unit(36)};
    // The buttons are measured from the panel. In a 432 x 384 dialog at (54, 288), YES covers x 75
    // to 247 and NO starts at 293, both at y = 568.
    int bw = p.w * 4 / 10, bh = unit(80);
    l.yes = {p.x + p.w / 20, p.y + p.h - bh - unit(24), bw, bh};
    l.no = {p.x + p.w - bw - p.w / 20, l.yes.y, bw, bh};
    l.hold = {p.x + (p.w - p.w * 6 / 10) / 2, p.y + p.h - bh - unit(24), p.w * 6 / 10, bh};
    l.bar = {p.x + p.w / 10, p.y + p.h * 6 / 10, p.w * 8 / 10, unit(24)};
    return l;
}

void DesktopHost::drawOverlay(SDL_Renderer* r, const Overlay& o) const {
    Layout l = layout(o);
    int text = unit(4), small = unit(3);
    // Modal overlays dim the whole frame; a toast leaves it bright because the game stays playable
    // beneath it.
    if (o.kind != Kind::Toast) fill(r, _viewport, {0, 0, 0, 150});
    SDL_Color panel = o.kind == Kind::Interstitial  ? SDL_Color{90, 170, 230, 255}
                      : o.kind == Kind::RewardVideo ? SDL_Color{60, 60, 90, 255}
                      : o.kind == Kind::Toast       ? SDL_Color{40, 40, 60, 235}
                                                    : SDL_Color{255, 248, 235, 255};
    fill(r, l.panel, panel);
    bool dark = o.kind == Kind::RewardVideo || o.kind == Kind::Toast;
    SDL_Color ink = dark ? kWhite : kInk;
    int cx = l.panel.x + l.panel.w / 2;
    bool dialog = o.kind == Kind::LeaveDialog || o.kind == Kind::ParentGate;
    int titleY = o.kind == Kind::Toast ? l.panel.y + unit(24) : l.panel.y + l.panel.h / (dialog ? 4 : 5);
    PixelFont::drawCentred(r, o.title, cx, titleY, o.kind == Kind::Toast ? small : text, ink);
    int y = titleY + unit(44);
    for (const std::string& line : wrappedLines(o)) {
        PixelFont::drawCentred(r, line, cx, y, small, ink);
        // The toast's 28 must match the row height in layout(), or the text would outgrow its
        // panel.
        y += unit(o.kind == Kind::Toast ? 28 : 34);
    }
    if (o.kind == Kind::Interstitial || o.kind == Kind::RewardVideo) {
        fill(r, l.badge, kAdYellow);
        PixelFont::drawCentred(r, "AD", l.badge.x + l.badge.w / 2, l.badge.y + l.badge.h / 2, small, kInk);
        fill(r, l.close, {220, 70, 70, 255});
        PixelFont::drawCentred(r, "X", l.close.x + l.close.w / 2, l.close.y + l.close.h / 2, text, kWhite);
    }
    if (o.kind == Kind::RewardVideo) {
        fill(r, l.bar, {30, 30, 40, 255});
        SDL_Rect done = l.bar;
        // After 1 of 4 seconds a quarter of the bar is filled. The cap keeps the fill inside the
        // bar once the time is up.
        done.w = int(l.bar.w * std::min(1.0, o.age / _options.rewardVideoSeconds));
        fill(r, done, kAdYellow);
    }
    if (o.kind == Kind::LeaveDialog) {
        fill(r, l.yes, {110, 190, 120, 255});
        fill(r, l.no, {220, 110, 100, 255});
        PixelFont::drawCentred(r, "YES", l.yes.x + l.yes.w / 2, l.yes.y + l.yes.h / 2, text, kWhite);
        PixelFont::drawCentred(r, "NO", l.no.x + l.no.w / 2, l.no.y + l.no.h / 2, text, kWhite);
    }
    if (o.kind == Kind::ParentGate) {
        fill(r, l.hold, {70, 110, 170, 255});
        SDL_Rect done = l.hold;
        done.w = int(l.hold.w * std::min(1.0, o.held / _options.parentGateSeconds));
        fill(r, done, {110, 190, 120, 255});
        PixelFont::drawCentred(r, "HOLD", l.hold.x + l.hold.w / 2, l.hold.y + l.hold.h / 2, text, kWhite);
        fill(r, l.close, {220, 70, 70, 255});
        PixelFont::drawCentred(r, "X", l.close.x + l.close.w / 2, l.close.y + l.close.h / 2, text, kWhite);
    }
}

void DesktopHost::draw(SDL_Renderer* r) const {
    // Without blending, the alpha of the dimming layer and the toast panel would be ignored and
    // they would cover the game completely.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    if (_bannerVisible) {
        SDL_Rect b = bannerRect();
        fill(r, b, {250, 250, 250, 255});
        SDL_Rect badge{b.x + b.h / 5, b.y + b.h / 4, b.h, b.h / 2};
        fill(r, badge, kAdYellow);
        int s = std::max(1, b.h / 30);
        PixelFont::drawCentred(r, "AD", badge.x + badge.w / 2, badge.y + badge.h / 2, s, kInk);
        PixelFont::drawCentred(r, "BANNER", b.x + b.w / 2, b.y + b.h / 2, s + 1, kInk);
        SDL_Rect x = bannerClose();
        fill(r, x, {220, 70, 70, 255});
        PixelFont::drawCentred(r, "X", x.x + x.w / 2, x.y + x.h / 2, s, kWhite);
    }
    for (const Overlay& o : _overlays) drawOverlay(r, o);
}

}  // namespace desktop
