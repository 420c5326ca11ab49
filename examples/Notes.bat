start notepad Notes.txt
