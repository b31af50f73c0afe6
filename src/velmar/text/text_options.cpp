#include "velmar/text/text_options.h"

TextCaretOptions DocumentTextCaretOptions;
TextBlockDefaults DocumentTextBlockDefaults;

void ResetTextDocumentOptions()
{
    DocumentTextCaretOptions = TextCaretOptions{};
    DocumentTextBlockDefaults = TextBlockDefaults{};
}
