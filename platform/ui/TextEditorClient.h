#pragma once

namespace platform::ui {

class TextEditor;

// Hears of every change a person makes to an editor's text (typing, deleting, a paste, a cut,
// undo, a committed input-method text), after the editor's delegate; a text set by the program is
// no change. As LibGUI's TextDocument::Client: a typed observer registered with the editor, in
// place of a notification whose object would have to be cast back.
class TextEditorClient {
public:
    virtual void textEditorDidChange(TextEditor& editor) = 0;

protected:
    ~TextEditorClient() = default;
};

}
