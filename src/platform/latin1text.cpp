/*
 * Reserves room for the whole text first, so that the huge-page advice covers the buffer before
 * the append fills it.
 */
#include "platform/latin1text.h"

#include "platform/hugepages.h"

#include <QLatin1StringView>

namespace platform {

QString latin1Text(std::string_view bytes) {
    const auto length = static_cast<qsizetype>(bytes.size());
    QString text;
    text.reserve(length);
    preferHugePages(text.data(), bytes.size() * sizeof(QChar));
    text.append(QLatin1StringView(bytes.data(), length));
    return text;
}

} // namespace platform
