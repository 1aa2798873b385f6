// The program's own pictures, drawn at run time: the six menu pictures of
// ImageList1 and the program icon.
#pragma once

#include <QIcon>
#include <QList>

// Indices into ImageList1.
enum TMenuPicture {
  kPictureAbout = 0,    // "A&bout"
  kPictureSound = 1,    // "Alar&m sound"
  kPictureSetTime = 2,  // "&Set time"
  kPictureGetTime = 3,  // "&Get time"
  kPictureMoon = 4,     // "&MOON information"
  kPictureAlarm = 5,    // "Se&t alarm clock"
  kPictureCount = 6
};

// ImageList1: six pictures, index as above.
QList<QIcon> MenuPictures();

// The program icon: a clock face under a crescent moon.
QIcon ProgramIcon();
