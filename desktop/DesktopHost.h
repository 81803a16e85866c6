#pragma once
// The host application around the game on the desktop: every host method the game calls
// (advertisements and photos) and the two callbacks into the game. Advertisements are plain
// overlays drawn over the game, each marked "AD" and closable at once (or only logged with
// ads off); the reward video turns ready a few seconds after start and again a few seconds
// after each showing. The title screen's host dialog is a "leave the game?" overlay. A parent
// gate (hold a button for two seconds) guards leaving the game: the dialog's answer and mail.
// Overlays live in window pixels over the frame's viewport. Main thread only.
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace desktop {

class DesktopHost {
public:
    struct Options {
        bool ads = false;
        double rewardReadyAfter = 3.0;  // seconds after start, and after each video
        double rewardVideoSeconds = 4.0;
        double bannerCallbackAfter = 0.5;
        double parentGateSeconds = 2.0;
        double toastSeconds = 6.0;
    };

    // Registers the host methods; `quit` ends the program (after the dialog and the gate).
    DesktopHost(Options options, std::function<void()> quit);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Host time, seconds (it runs on while the game is in the background).
    void update(double dt);
    // The frame's rectangle in the window; overlays are laid out over it.
    void setViewport(SDL_Rect viewport) { _viewport = viewport; }
    void draw(SDL_Renderer* renderer) const;

    // Pointer input in window pixels; true when the host takes it (then the game must not).
    bool pointerDown(int x, int y);
    void pointerMove(int x, int y);
    void pointerUp(int x, int y);
    // The back key: closes the top overlay; true when there was one.
    bool backKey();
    // An overlay that takes every touch is open.
    bool isModal() const;

    // The last photo path handed out by "getSDPictures".
    const std::filesystem::path& lastPicture() const { return _lastPicture; }

private:
    enum class Kind { Interstitial, RewardVideo, LeaveDialog, ParentGate, Toast };
    struct Overlay {
        Overlay(Kind k, std::string t, std::vector<std::string> l = {})
            : kind(k), title(std::move(t)), lines(std::move(l)) {}
        Kind kind;
        std::string title;
        std::vector<std::string> lines;  // wrapped to the panel's width when drawn
        double age = 0;
        double held = 0;  // parent gate: seconds the button has been held
        bool holding = false;
        std::function<void()> onPass;  // parent gate
    };
    struct Layout {
        SDL_Rect panel{}, close{}, badge{}, yes{}, no{}, hold{}, bar{};
    };

    void registerMethods();
    void push(Overlay overlay);
    void closeAt(size_t index);
    void toast(const std::string& title, const std::string& text);
    void parentGate(std::function<void()> onPass);
    void endRewardVideo();
    void reportReward(bool ready, int count);
    void sendEmail();
    std::string whereThePhotoIs() const;

    int unit(int n) const;
    Layout layout(const Overlay& overlay) const;
    // The overlay's lines wrapped to fit its panel.
    std::vector<std::string> wrappedLines(const Overlay& overlay) const;
    SDL_Rect bannerRect() const;
    SDL_Rect bannerClose() const;
    void drawOverlay(SDL_Renderer* r, const Overlay& o) const;

    Options _options;
    std::function<void()> _quit;
    SDL_Rect _viewport{0, 0, 540, 960};
    std::vector<Overlay> _overlays;
    double _time = 0;
    bool _bannerVisible = false;
    double _bannerCallbackAt = -1;
    double _rewardReadyAt = -1;
    bool _rewardReady = false;
    std::filesystem::path _lastPicture;
    std::filesystem::path _pictures;
};

}  // namespace desktop
