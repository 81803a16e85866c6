#pragma once
// Photo capture: draws the game scene, without the menu and the room's panels, into one
// window-sized render texture kept for the life of the process, and writes it (once per
// photo screen) to the path the host gives, then tells the host, 0.2 s later, to keep,
// share or mail it. Created on first use, never destroyed. Main thread only.
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/render/RenderTexture.h"
#include "game/app/RoomHooks.h"

class PrintScreenManager {
public:
    enum SaveMode { kKeep = 1, kShare = 2, kMail = 3 };
    static constexpr float kNotifyDelay = 0.2f;  // seconds between the write and the host call

    static PrintScreenManager* getInstance();

    // Captures the running game scene; the texture is shared by every capture.
    engine::RenderTexture* printScreen();
    void savePrintScreen();
    void sharePrintScreen();
    void sendEmailPrintScreen();
    // Writes the picture unless it was written for this capture, then notifies the host.
    void beginSavePrintScreen();
    // Calls the host method of saveMode.
    void savePrintScreening();

    engine::RenderTexture* getPhotoTexture() const { return _photoTexture.get(); }
    bool isSaveBusy() const { return _saveBusy; }
    int getSaveMode() const { return _saveMode; }
    // Drops the texture and state (tests only).
    void resetForTesting();

private:
    PrintScreenManager() = default;
    bool writePicture();
    void notifyHost(int mode);

    engine::RefPtr<engine::RenderTexture> _photoTexture;
    bool _saveBusy = false;
    int _saveMode = kKeep;
};
