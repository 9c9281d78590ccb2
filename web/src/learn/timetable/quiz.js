// The timetable's entries for the check quiz and the AI request builder that
// follow the selected example below the labs.
export const TIMETABLE_CHECK_QUIZ = {
  title: '우리 반 시간표 점검',
  description: '화면의 표와 요일 버튼이 어떤 일을 하는지 확인해요.',
  questions: [
    {
      prompt: '요일과 교시가 서로 만나는 수업 정보를 한눈에 보여 주려면 어떤 모습이 알맞을까요?',
      choices: ['행과 열이 있는 표', '큰 이미지 한 장', '제목 한 줄'],
      correctIndex: 0,
      explanation:
        '요일은 가로 열, 교시는 세로 행으로 놓으면 수업을 찾기 쉽습니다. 이런 표를 HTML에서는 <table>이라고 부릅니다. 이름을 외우기보다 행과 열이 있는 정보에 쓰인다는 점을 알아두면 됩니다.',
    },
    {
      prompt: '요일 버튼을 누르면 어떤 일이 일어나도록 만들었을까요?',
      choices: [
        '인터넷에서 새 시간표를 받아와요.',
        '선택한 요일의 수업을 강조하고 요약을 바꿔요.',
        '브라우저에 시간표를 자동 저장해요.',
      ],
      correctIndex: 1,
      explanation:
        'JavaScript가 누른 요일을 확인해 그 요일의 칸을 강조하고, 아래 수업 요약도 같은 요일의 내용으로 바꿉니다.',
    },
    {
      prompt: 'AI에게 요일 버튼 기능을 고쳐 달라고 할 때 가장 분명한 요청은 무엇일까요?',
      choices: [
        '시간표를 더 멋지게 해 줘.',
        '인터넷 기능을 넣어 줘.',
        '요일 버튼을 누르면 선택한 열과 수업 요약을 함께 바꿔 줘.',
      ],
      correctIndex: 2,
      explanation:
        '누르는 대상과 바뀌어야 할 화면을 함께 말하면 AI가 필요한 코드를 찾기 쉽습니다. 버튼을 누르는 순간을 알아채는 기능은 click 이벤트라고 부릅니다.',
    },
  ],
};

export const TIMETABLE_PROMPT_SUBJECT = {
  title: '우리 반 시간표',
  goal: '월요일부터 금요일까지 1~5교시 수업을 표로 보여 주고, 요일 버튼을 누르면 선택한 요일과 수업 요약이 바뀌는 웹페이지',
  features: [
    '요일과 교시가 가로세로로 잘 보이는 시간표 만들기',
    '요일 버튼을 누르면 선택한 요일의 수업 칸과 요약을 함께 바꾸기',
    '처음에는 월요일이 선택된 상태로 보이기',
  ],
  followUps: ['시간표의 색을 요일마다 다르게 바꿔 줘.', '6교시를 추가해 줘.', '휴대폰에서도 시간표를 보기 편하게 고쳐 줘.'],
};
