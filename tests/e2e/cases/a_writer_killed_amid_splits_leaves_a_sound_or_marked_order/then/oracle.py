import os

import table_files as t

state = open("order.state").read()
if os.path.exists("next.request"):
    seen = open("next.request").read().rstrip("\x1a")
else:
    seen = open(".result").read().rstrip("\x1a") if os.path.exists(".result") else "nothing"
t.expect((state, seen) in (("sound", "sound found"), ("marked", "stopped by 84")),
         "order %s, the next request met %s" % (state, seen))
t.done()
