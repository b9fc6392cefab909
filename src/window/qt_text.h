#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace quorvel {

// The logic's texts are 8-bit characters; Qt's strings are UTF-16. These two
// are the only conversions between them, by the system's local 8-bit encoding
// (as file names are), and neither cuts a text at a NUL byte.
inline QString ToQString(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string ToBytes(const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace quorvel
