#!/usr/bin/env python3
"""One login of the real program on an X display: waits for the "Accesso" window, types the
password, sends Return and reads the program's time stamps (GESTIONE_CC_TEMPI=1); prints the
seconds from the Return to each stamp, "inattivo" being the window shown and idle.

Usage: login.py PROGRAM HOME PASSWORD [--at-once]
DISPLAY must name the display. --at-once types and sends Return as soon as the login shows;
otherwise it waits 0.3 s before and after typing, as a person does.
"""
import os
import subprocess
import sys
import time

program, home, password = sys.argv[1:4]
at_once = '--at-once' in sys.argv[4:]
env = dict(os.environ, HOME=home, GESTIONE_CC_TEMPI='1')
env.pop('QT_QPA_PLATFORM', None)
child = subprocess.Popen([program], env=env, stderr=subprocess.PIPE, text=True)
find = ['xdotool', 'search', '--onlyvisible', '--name', '^Accesso$']
# xdotool's own --sync looks every half second: at once means looking far more often.
while subprocess.run(find, env=env, stdout=subprocess.DEVNULL).returncode != 0:
    time.sleep(0.005)
subprocess.run(find + ['windowactivate', '--sync'], env=env, check=True,
               stdout=subprocess.DEVNULL)
shown = time.clock_gettime(time.CLOCK_MONOTONIC)
if not at_once:
    time.sleep(0.3)
subprocess.run(['xdotool', 'type', '--delay', '1' if at_once else '5', password], env=env,
               check=True)
if not at_once:
    time.sleep(0.3)
returned = time.clock_gettime(time.CLOCK_MONOTONIC)
subprocess.run(['xdotool', 'key', 'Return'], env=env, check=True)
stamps = {}
for line in child.stderr:
    if line.startswith('gestione-cc tempi: '):
        step, seconds = line.split()[2:4]
        stamps[step] = float(seconds) - returned
        if step == 'inattivo':
            break
# The backup copies after the login are left to end before the program is closed.
time.sleep(3)
child.terminate()
try:
    child.wait(60)
except subprocess.TimeoutExpired:
    child.kill()
stamps['login-shown-to-return'] = returned - shown
print(' '.join('%s=%.3f' % item for item in stamps.items()))
