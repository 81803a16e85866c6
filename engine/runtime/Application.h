#pragma once
// The application object a runner drives: launch, background and foreground. One per
// process; the runners create the game's subclass and call these on the main thread.

namespace engine {

// Drawing-context attributes, asked for before the view exists (kept for the host's sake:
// our renderer always draws RGBA8888).
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    // Returns false when the game cannot start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void setAnimationInterval(float interval);
    virtual void initGLContextAttrs() {}

    static void setGLContextAttrs(const GLContextAttrs& attrs) { s_glContextAttrs = attrs; }
    static const GLContextAttrs& getGLContextAttrs() { return s_glContextAttrs; }

    // Whether a view (window) exists; the runners create it before launching.
    bool hasView() const { return _hasView; }
    void setHasView(bool has) { _hasView = has; }
    const char* getViewTitle() const { return _viewTitle; }
    void createView(const char* title) {
        _viewTitle = title;
        _hasView = true;
    }

private:
    static inline GLContextAttrs s_glContextAttrs;
    bool _hasView = false;
    const char* _viewTitle = "";
};

}  // namespace engine
