; The demo game's main script. It shows what the script engine does: a second task that
; counts in a global variable, a function with arguments, an array, strings with
; insertions, a save slot, a file from an archive, and message boxes that report it all.

.var counter 100            ; shared with worker.s, which fixes the same number

        str "vela demo"
        cmd caption         ; the window title

; A global counter that both tasks see.
        var counter
        cmd global
        var counter
        int 0
        op =
        op ;

        var started
        cmd gettime
        op =
        op ;

; A second task: worker(rounds, delay). Its slot number comes back.
        var worker_slot
        str "worker"
        int 3               ; rounds
        int 250             ; milliseconds between rounds
        cmd task
        op =
        op ;
        str "started the worker task in slot {$worker_slot}"
        call report

; A function with two arguments.
        var product
        int 6
        int 7
        call multiply
        op =
        op ;
        str "multiply(6, 7) = {$product}"
        call report

; An array of five squares and their sum.
        var squares
        int 5
        cmd dim
        var i
        int 0
        op =
        op ;
        var sum
        int 0
        op =
        op ;
fill:   lab filled
        var i
        int 5
        op <
        cmd ifgoto          ; leave the loop when i < 5 is false
        var i               ; squares[i] = i * i
        var squares
        var i
        var i
        op *
        op =
        op ;
        var sum             ; sum += squares[i]
        var i
        var squares
        op +=
        op ;
        var i
        op ++
        op ;
        lab fill
        cmd goto
filled: var last            ; the last element, right-aligned and zero-padded
        int 4
        var squares
        op =
        op ;
        str "squares of 0 to 4 add up to {$sum}; the last is {$last,-4} (full width: {$last,4,fw})"
        call report

; A save slot: the array goes into an encoded file in the save folder and comes back into
; another variable.
        var slot
        str "slot1.dat"
        int 7               ; the save folder, encoded write
        cmd fopen
        op =
        op ;
        var slot
        var squares
        cmd fsave
        var slot
        cmd fclose
        var slot
        str "slot1.dat"
        int 6               ; the save folder, encoded read
        cmd fopen
        op =
        op ;
        var slot
        var loaded
        cmd fload
        var slot
        cmd fclose
        int 4               ; the insertions take loaded[4] first, loaded[0] last
        var loaded
        int 3
        var loaded
        int 2
        var loaded
        int 1
        var loaded
        int 0
        var loaded
        str "saved the squares in slot1.dat and loaded back {}, {}, {}, {}, {}"
        call report

; A file read whole from the data archive.
        str "data\\story.txt"
        cmd fget
        call report

; String functions on text with Japanese characters.
        var greeting
        str "ようこそ、vela へ"
        op =
        op ;
        var greeting        ; the insertions take the values last pushed first
        str "、"
        cmd lefts
        var greeting
        cmd strlen
        var greeting
        str "“{}” has {} bytes; its first word is “{}”"
        call report

; Wait for the worker, a tenth of a second at a time.
waiting:
        lab worker_done
        var counter
        int 3
        op <
        cmd ifgoto
        int 100
        cmd wait
        lab waiting
        cmd goto
worker_done:
        cmd gettime
        var started
        op -
        str "the worker counted to {$counter}; the demo ran for {} ms"
        call report
        cmd end

; multiply(a, b): a * b. Arguments arrive last first.
multiply:
        var b
        cmd arg
        var a
        cmd arg
        var a
        var b
        op *
        cmd return

; report(text): shows the text in a message box captioned 情報.
report:
        var report_text
        cmd arg
        int -1              ; frame -1: the message box
        int 0               ; x
        int 0               ; y
        int 0               ; pitch
        int 0               ; height
        int 0               ; colour
        int 0               ; style
        var report_text
        cmd print
        cmd return
