// The area commands that erase, fill and paint a rectangle of the working
// screen: Erase Area, Fill with Color, Paint Area, Fill with Character,
// Erase Characters, Paint Background, Cover Area w/Character and Paint Data
// Fields.
#pragma once

#include <cstdint>
#include <memory>

namespace tessora {

class Designer;
struct Tools;

// Runs the area paint command `code`.
void AreaPaint(Designer& d, Tools& t, uint8_t code);
// Registers the eight commands.
void RegisterAreaPaintCommands(Designer& d, const std::shared_ptr<Tools>& tools);

}  // namespace tessora
