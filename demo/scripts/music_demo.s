; The music demo: the game's own MIDI music (theme.mid, beside the game, looping), switched
; off and on with the S key (midisw), and the audio tracks of the game disc with the C key
; (cdplay: track 2 looping, then track 3, the disc's last, to the end; the MIDI music stops
; meanwhile). The caption shows the switch, the CD track and the mixer's MIDI line. The disc
; is the image the build makes: vela --disc build/demo-disc/demo.cue. Start it as a task:
;       var music_task
;       str "music_demo"
;       cmd task
;       op =
;       op ;
; It runs about 20 seconds, then stops the music and sets the global music_done (id 103) to 1.

.var music_done 103

        var music_done
        cmd global
        var music_done
        int 0
        op =
        op ;

        str "theme"
        int 1               ; looping: it starts again 16 ms in each time it ends
        cmd midiplay
        var midi_level      ; the MIDI line: read only (a value below -1)
        int 2
        int -5
        cmd mixer
        op =
        op ;
        var track
        int 0
        op =
        op ;

        var rounds
        int 660
        op =
        op ;
        var m_was
        int 0
        op =
        op ;
        var c_was
        int 0
        op =
        op ;
listen: lab finish
        var rounds
        int 0
        op >
        cmd ifgoto          ; leave when rounds > 0 is false
        var m_down
        int 0x153           ; the S key
        cmd key
        op =
        op ;
        lab no_switch
        var m_down
        var m_was
        op >
        cmd ifgoto          ; only when S went down since the last round
        var switch
        int 1
        int 2               ; any value but 0 and 1 only reads the switch
        cmd midisw
        op -
        cmd midisw          ; off when it was on, on (the theme from its start) when it was off
        op =
        op ;
no_switch:
        var m_was
        var m_down
        op =
        op ;
        var c_down
        int 0x143           ; the C key
        cmd key
        op =
        op ;
        lab no_cd
        var c_down
        var c_was
        op >
        cmd ifgoto
        cmd midistop
        lab second_track
        var track
        int 2
        op ==
        cmd ifgoto          ; track 2 first, and again after track 3
        var track
        int 3
        op =
        op ;
        int 3               ; the last track: to the end of the disc, once
        int 0
        cmd cdplay
        lab no_cd
        cmd goto
second_track:
        var track
        int 2
        op =
        op ;
        int 2
        int 1               ; looping alone
        cmd cdplay
no_cd:
        var c_was
        var c_down
        op =
        op ;
        var switch
        int 2
        cmd midisw
        op =
        op ;
        str "music: MIDI switch {$switch} (S), CD track {$track} (C), MIDI line {$midi_level}"
        cmd caption
        var rounds
        op --
        op ;
        int 30
        cmd wait
        lab listen
        cmd goto

finish: cmd midistop
        cmd cdstop
        str "vela demo"
        cmd caption
        var music_done
        int 1
        op =
        op ;
        cmd end
