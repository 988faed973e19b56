#pragma once
// The kind of item at a path, and a media classification no operation uses yet.
namespace fundora {

enum class PathType { invalid, file, directory };

enum class FileType { other, video, photo, archive, audio, document };

}  // namespace fundora
