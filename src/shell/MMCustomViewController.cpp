/*
 * Both constructors only forward to the drawer base; the subclass adds nothing beyond its
 * portrait-only rotation answers.
 */
#include "shell/MMCustomViewController.h"

MMCustomViewController::MMCustomViewController(QObject *parent) : kit::DrawerController(parent) {}

MMCustomViewController::MMCustomViewController(kit::ViewController *center, kit::ViewController *left,
                                               QObject *parent)
    : kit::DrawerController(center, left, parent)
{
}
