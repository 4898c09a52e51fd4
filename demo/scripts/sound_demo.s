; The sound demo: looping Ogg music, a WAV effect at each left click, a voice line whose
; remaining time the window caption counts down beside the music's, and a beep synthesised
; into an array and played with pcmplay. Start it as a task (once, at any time):
;       var sound_task
;       str "sound_demo"
;       cmd task
;       op =
;       op ;
; It runs about 20 seconds, then stops and frees its sounds and sets the global sound_done
; (id 102) to 1. The sounds are members of the archive "sound" (made from demo/sounds).

.var sound_done 102

        var sound_done
        cmd global
        var sound_done
        int 0
        op =
        op ;

; The music: loaded into a slot, played looping a little below full volume.
        var music
        str "sound\\music.ogg"
        int 1               ; unity gain
        cmd sndload
        op =
        op ;
        var music
        int 0               ; priority (always 0)
        int -1200           ; volume: 12 dB down
        int 0               ; pan: centre
        int 1               ; looping
        cmd sndplay

; The click effect, loaded now and played at each click below.
        var click
        str "sound\\click.wav"
        int 1
        cmd sndload
        op =
        op ;

; pcmsw takes any number and always answers -1.
        var pcm_switch
        int 1
        cmd pcmsw
        op =
        op ;

; The voice line; the caption shows what is left of it, every 100 ms, until it has ended, and
; what is left of the music's first pass (sndrest: a looping sound stays at 0 after it).
        str "sound\\line.wav"
        int 0               ; priority
        int 0               ; volume
        int 0               ; pan
        int 0               ; once
        cmd voice
speak:  var rest
        cmd voicerest
        op =
        op ;
        var music_rest
        var music
        cmd sndrest
        op =
        op ;
        str "voice: {$rest} ms left; music: {$music_rest} ms left of its first pass; pcmsw: {$pcm_switch}"
        cmd caption
        lab spoken
        var rest
        int 0
        op >
        cmd ifgoto          ; leave when rest > 0 is false
        int 100
        cmd wait
        lab speak
        cmd goto
spoken: str "vela sound demo: click to play the effect"
        cmd caption

; The beep: a tenth of a second of a 441 Hz square wave at 22 050 samples per second.
        var beep
        int 2205
        cmd dim
        var i
        int 0
        op =
        op ;
fill:   lab filled
        var i
        int 2205
        op <
        cmd ifgoto          ; leave when i < 2205 is false
        var i
        var beep
        var i
        int 25
        op /
        int 2
        op %
        int 12000
        op *
        int 6000
        op -
        op =
        op ;
        var i
        op ++
        op ;
        lab fill
        cmd goto
filled: int 0               ; priority
        int -600            ; volume
        int 0               ; pan
        int 0               ; once
        var beep
        cmd pcmplay

; Clicks: the effect on each press of the left button, for 600 rounds of 30 ms.
        var rounds
        int 600
        op =
        op ;
        var was_down
        int 0
        op =
        op ;
listen: lab finish
        var rounds
        int 0
        op >
        cmd ifgoto          ; leave when rounds > 0 is false
        var down
        int 2               ; the left button
        cmd mouse
        op =
        op ;
        lab released
        var down
        var was_down
        op >
        cmd ifgoto          ; play only when it went down since the last round
        var click
        int 0
        int 0
        int 0
        int 0               ; once
        cmd sndplay
released:
        var was_down
        var down
        op =
        op ;
        var rounds
        op --
        op ;
        int 30
        cmd wait
        lab listen
        cmd goto

finish: var music
        cmd sndstop
        var music
        cmd sndfree
        var click
        cmd sndfree
        void                ; no name: the voice is released
        int 0
        int 0
        int 0
        int 0
        cmd voice
        var sound_done
        int 1
        op =
        op ;
        cmd end
