// The loader of the outside browser component. No component is shipped for this platform: the
// load finds none, so creating a child browser does nothing and the shutdown has no effect.
#pragma once



class ChromeBrowser {
public:
    // False: the component is missing (not an error).
    bool Load(void* instance);
    void Shutdown();
    bool IsLoaded() const { return m_loaded; }
    int LoadAttempts() const { return m_attempts; }

private:
    bool m_loaded = false;
    int m_attempts = 0;
};
