; The demo's second task: counts `rounds` times in the global counter, waiting `delay`
; milliseconds before each count. Task arguments arrive first first.

.var counter 100            ; the main script's global counter

        var rounds
        cmd arg
        var delay
        cmd arg
round:  lab finished
        var rounds
        int 0
        op >
        cmd ifgoto          ; done when rounds > 0 is false
        var delay
        cmd wait
        var counter
        op ++
        op ;
        var rounds
        op --
        op ;
        lab round
        cmd goto
finished:
        int -2              ; frame -2: the window title
        int 0
        int 0
        int 0
        int 0
        int 0
        int 0
        str "vela demo - the worker counted {$counter} times"
        cmd print
        cmd end
