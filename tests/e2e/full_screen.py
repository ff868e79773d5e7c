# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""Full screen under openbox, as a user, a classroom kiosk or a projector
set-up asks for it: made full screen by wmctrl and back, and full screen from
the start by a window manager rule. The program stays full screen, the screen
light green with the design whole and centred at its own size, and asks
questions, until the same party ends the state.

Usage: full_screen.py PROGRAM
"""

import sys

sys.dont_write_bytecode = True

import desktop  # noqa: E402

SCREEN = (1280, 800)


def full_screen(session, window):
    atom = session.x.intern_atom("_NET_WM_STATE_FULLSCREEN")
    state = window.get_full_property(session.x.intern_atom("_NET_WM_STATE"), 0)
    return state is not None and atom in state.value


def main(program):
    checks = desktop.Checks()
    check = checks.check

    def shows_design_whole(session, what):
        problem = desktop.fills_whole(session, (0, 0, *SCREEN), what)
        return check(f"{what}: the screen is light green with the design whole and centred "
                     f"({problem or 'whole'})", not problem)

    def asks(session, what):
        return check(f"{what}: Space asks a question", desktop.space_asks(session, (0, 0, *SCREEN), what))

    with desktop.Session("full_screen") as session:
        session.start_bus()
        session.start_x(*SCREEN)
        session.start_openbox()
        kavrelo = session.start_program(program)
        window = session.find_window("Kavrelo")
        if not check("the window opens", window is not None):
            return checks.finish()
        session.xdotool("windowactivate", "--sync", window.id)

        session.run(["wmctrl", "-i", "-r", str(window.id), "-b", "add,fullscreen"])
        shows_design_whole(session, "wmctrl full screen")
        check("and it is still full screen", full_screen(session, window))
        asks(session, "wmctrl full screen")
        check("and it is full screen after the question", full_screen(session, window))

        session.run(["wmctrl", "-i", "-r", str(window.id), "-b", "remove,fullscreen"])
        back = desktop.wait_for(lambda: not full_screen(session, window) and (
            session.client_rect(window) or (0, 0, 0, 0))[2:] == desktop.CLIENT, 30)
        check(f"out of full screen, the client area is {desktop.SIZE} again ({session.client_rect(window)})",
              back is not None)
        # The limits return once the window has its own size again.
        def limits():
            hints = window.get_wm_normal_hints()
            return (hints.min_width, hints.min_height, hints.max_width, hints.max_height) == desktop.CLIENT * 2

        check("with its size limits", desktop.wait_for(limits, 30))
        session.run(["wmctrl", "-i", "-c", str(window.id)])
        status = kavrelo.exit_status()
        check(f"closing the window ends the program with status 0 (got {status})", status == 0)

    # A window manager rule, as a kiosk or a projector set-up has: full
    # screen from the first frame.
    with desktop.Session("full_screen_rule") as session:
        session.start_bus()
        session.start_x(*SCREEN)
        session.start_openbox('<application class="*" name="kavrelo"><fullscreen>yes</fullscreen></application>')
        kavrelo = session.start_program(program)
        window = session.find_window("Kavrelo")
        if not check("under the rule the window opens", window is not None):
            return checks.finish()
        shows_design_whole(session, "rule")
        check("under the rule it stays full screen", full_screen(session, window))
        session.xdotool("windowactivate", "--sync", window.id)
        asks(session, "rule")
        check("and it is full screen after the question", full_screen(session, window))
        check("and the program runs", kavrelo.alive())
        session.run(["wmctrl", "-i", "-c", str(window.id)])
        status = kavrelo.exit_status()
        check(f"under the rule closing ends the program with status 0 (got {status})", status == 0)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
