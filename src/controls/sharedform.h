#pragma once

namespace controls {

// One shared instance of a form, created hidden on first use and destroyed by
// Unload; a later use loads it afresh.
template <typename T> class SharedForm {
public:
    static T &instance() {
        if (s_form == nullptr) {
            s_form = new T;
            s_form->Form_Load();
        }
        return *s_form;
    }

    static bool isLoaded() { return s_form != nullptr; }

    static void Unload() {
        if (s_form != nullptr) {
            T *form = s_form;
            s_form = nullptr;
            form->unloadForm();
        }
    }

private:
    static inline T *s_form = nullptr;
};

} // namespace controls
