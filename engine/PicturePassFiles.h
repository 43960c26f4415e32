#pragma once
// Picture files read ahead for a picture pass (CPicturePass, engine/Image.h).
#include <string>

class FileBytes;

// The bytes of the picture file of the name (as written), read ahead by the
// caller while a CPicturePass lives: the next read of that name into memory
// (CBitmap::LoadBmp) while a pass lives takes them instead of reading the
// file; they go with the outermost pass. A debug build reads the file as
// well and stops on any difference.
void OfferPassFile(const std::string& fileName, FileBytes&& bytes);
